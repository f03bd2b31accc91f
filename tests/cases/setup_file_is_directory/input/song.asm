; the page of an earlier run
