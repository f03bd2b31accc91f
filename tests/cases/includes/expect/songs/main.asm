Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$d3
		.db		$10
		.db		$60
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
lead:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$d4
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$80
		.db		$30
		.db		$a0
		.db		$30
		.db		$50
		.db		$30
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
	.db		$09
	.db		$0c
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

;--------Begin shared--------
shared:
		.db		$02
		.db		LOW(bass)
		.db		HIGH(bass)
;--------End shared--------

;--------Begin main--------
main:
		.db		$01
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End main--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(shared)
		.db		HIGH(shared)
		.db		LOW(main)
		.db		HIGH(main)
;-----------End Track Index Table--------
