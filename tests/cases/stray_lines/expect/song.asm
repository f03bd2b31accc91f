Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
a:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$10
		.db		$30
		.db		$ff
Channel001:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
c:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$80
		.db		$30
		.db		$ff
