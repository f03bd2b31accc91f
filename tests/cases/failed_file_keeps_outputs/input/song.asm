; the page of an earlier run
		.db		$ff
