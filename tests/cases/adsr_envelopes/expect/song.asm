FREQ_TAB:
pluck:					;5
	.db	$FB
	.db	$05
	.db	$00
	.db	$FC
	.db	$0a
	.db	$00
	.db	$01
	.db	$02
	.db	$00
	.db	$03
	.db	$04
	.db	$00
	.db	$ff
;---- end pluck -----
Freq000:					;0
	.db	$ff
;---- end Freq000 -----
rel:					;1
	.db	$FB
	.db	$fe
	.db	$ff
	.db	$ff
;---- end rel -----
long:					;1
	.db	$01
	.db	$01
	.db	$00
	.db	$02
	.db	$02
	.db	$00
	.db	$03
	.db	$03
	.db	$00
	.db	$04
	.db	$04
	.db	$00
	.db	$05
	.db	$05
	.db	$00
	.db	$06
	.db	$06
	.db	$00
	.db	$07
	.db	$07
	.db	$00
	.db	$08
	.db	$08
	.db	$00
	.db	$09
	.db	$09
	.db	$00
	.db	$0a
	.db	$0a
	.db	$00
	.db	$0b
	.db	$0b
	.db	$00
	.db	$0c
	.db	$0c
	.db	$00
	.db	$0d
	.db	$0d
	.db	$00
	.db	$0e
	.db	$0e
	.db	$00
	.db	$0f
	.db	$0f
	.db	$00
	.db	$10
	.db	$10
	.db	$00
	.db	$11
	.db	$11
	.db	$00
	.db	$12
	.db	$12
	.db	$00
	.db	$13
	.db	$13
	.db	$00
	.db	$14
	.db	$14
	.db	$00
	.db	$15
	.db	$15
	.db	$00
	.db	$16
	.db	$16
	.db	$00
	.db	$17
	.db	$17
	.db	$00
	.db	$18
	.db	$18
	.db	$00
	.db	$19
	.db	$19
	.db	$00
	.db	$1a
	.db	$1a
	.db	$00
	.db	$1b
	.db	$1b
	.db	$00
	.db	$1c
	.db	$1c
	.db	$00
	.db	$1d
	.db	$1d
	.db	$00
	.db	$1e
	.db	$1e
	.db	$00
	.db	$1f
	.db	$1f
	.db	$00
	.db	$20
	.db	$20
	.db	$00
	.db	$21
	.db	$21
	.db	$00
	.db	$22
	.db	$22
	.db	$00
	.db	$23
	.db	$23
	.db	$00
	.db	$24
	.db	$24
	.db	$00
	.db	$25
	.db	$25
	.db	$00
	.db	$26
	.db	$26
	.db	$00
	.db	$27
	.db	$27
	.db	$00
	.db	$28
	.db	$28
	.db	$00
	.db	$FC
	.db	$ff
	.db	$ff
	.db	$2c
	.db	$00
	.db	$01
	.db	$ff
;---- end long -----
messy:					;2
	.db	$FB
	.db	$01
	.db	$00
	.db	$FC
	.db	$0a
	.db	$00
	.db	$01
	.db	$02
	.db	$00
	.db	$ff
;---- end messy -----
;----END FREQ_TAB----


PITCH_IX:		=		$0000
FREQ_IX:
		.db		LOW(pluck)
		.db		HIGH(pluck)
		.db		LOW(Freq000)
		.db		HIGH(Freq000)
		.db		LOW(rel)
		.db		HIGH(rel)
		.db		LOW(long)
		.db		HIGH(long)
		.db		LOW(messy)
		.db		HIGH(messy)
;----END FREQ_IX----

MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
