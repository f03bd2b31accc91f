; hand-written assembly, not a song
		.db		$00
