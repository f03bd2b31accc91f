Channel000:
		.db		$db
		.db		$96
		.db		$f1
		.db		$ff
riff:
		.db		$10
		.db		$18
		.db		$50
		.db		$18
		.db		$80
		.db		$18
		.db		$d8
		.db		$10
		.db		$18
		.db		$d9
		.db		$f1
		.db		$ff
lead:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$e5
		.db		$00
		.db		$e6
		.db		$00
		.db		$f0
		.db		LOW(riff)
		.db		HIGH(riff)
		.db		$de
		.db		$08
		.db		$e3
		.db		$02
		.db		$f0
		.db		LOW(riff)
		.db		HIGH(riff)
		.db		$e4
		.db		$ff
bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$d2
		.db		$d0
		.db		$0c
		.db		$13
		.db		$13
		.db		$81
		.db		$ef
		.db		LOW(bass)
		.db		HIGH(bass)
		.db		$ff
WAVE_TAB:
square:					;0
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$08
;----- end square ----
;-----end WAVE_TAB -----

FREQ_TAB:
pluck:					;0
	.db	$FB
	.db	$04
	.db	$00
	.db	$FC
	.db	$1f
	.db	$00
	.db	$02
	.db	$ff
	.db	$ff
	.db	$ff
;---- end pluck -----
;----END FREQ_TAB----


PITCH_IX:		=		$0000
FREQ_IX:
		.db		LOW(pluck)
		.db		HIGH(pluck)
;----END FREQ_IX----

MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0096
WAVE_BASE:		=		square
		.db		LOW(square)
		.db		HIGH(square)
N_WAVES:			=		1

;--------Begin Tune--------
Tune:
		.db		$03
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		LOW(bass)
		.db		HIGH(bass)
;--------End Tune--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Tune)
		.db		HIGH(Tune)
;-----------End Track Index Table--------
