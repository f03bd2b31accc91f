; the second page of an earlier run
