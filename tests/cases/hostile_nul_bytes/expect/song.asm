Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Lead:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$e5
		.db		$00
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$50
		.db		$30
		.db		$30
		.db		$18
		.db		$ff
WAVE_TAB:
soft:					;0
	.db		$10
	.db		$13
	.db		$16
	.db		$18
	.db		$1a
	.db		$1c
	.db		$1d
	.db		$1e
	.db		$1f
	.db		$1e
	.db		$1d
	.db		$1c
	.db		$1a
	.db		$18
	.db		$16
	.db		$13
	.db		$03
	.db		$03
	.db		$10
	.db		$0c
	.db		$09
	.db		$07
	.db		$05
	.db		$03
	.db		$02
	.db		$01
	.db		$00
	.db		$01
	.db		$02
	.db		$03
	.db		$05
	.db		$07
;----- end soft ----
;-----end WAVE_TAB -----


PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		soft
		.db		LOW(soft)
		.db		HIGH(soft)
N_WAVES:			=		1

;--------Begin Nul--------
Nul:
		.db		$01
		.db		LOW(Lead)
		.db		HIGH(Lead)
;--------End Nul--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Nul)
		.db		HIGH(Nul)
;-----------End Track Index Table--------
