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
		.db		$d7
		.db		$dc
		.db		$14
		.db		$10
		.db		$30
		.db		$d8
		.db		$10
		.db		$30
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Bad--------
Bad:
		.db		$01
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End Bad--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Bad)
		.db		HIGH(Bad)
;-----------End Track Index Table--------
