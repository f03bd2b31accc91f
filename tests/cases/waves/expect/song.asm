WAVE_TAB:
bass:					;2
	.db		$00
	.db		$01
	.db		$02
	.db		$03
	.db		$04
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
;----- end bass ----
lead:					;0
	.db		$00
	.db		$1f
	.db		$00
	.db		$1f
	.db		$01
	.db		$02
	.db		$03
	.db		$04
	.db		$05
	.db		$06
	.db		$07
	.db		$08
	.db		$09
	.db		$0a
	.db		$0b
	.db		$0c
	.db		$0d
	.db		$0e
	.db		$0f
	.db		$10
	.db		$11
	.db		$12
	.db		$13
	.db		$14
	.db		$15
	.db		$16
	.db		$17
	.db		$18
	.db		$19
	.db		$1a
	.db		$1b
	.db		$1c
;----- end lead ----
Wave000:					;1
	.db		$1f
	.db		$1e
	.db		$1d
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
;----- end Wave000 ----
;-----end WAVE_TAB -----


PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
WAVE_BASE:		=		bass
		.db		LOW(bass)
		.db		HIGH(bass)
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		LOW(Wave000)
		.db		HIGH(Wave000)
N_WAVES:			=		5

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
