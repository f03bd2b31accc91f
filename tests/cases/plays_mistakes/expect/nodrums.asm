Channel003:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
drums:
		.db		$f0
		.db		LOW(Channel003)
		.db		HIGH(Channel003)
		.db		$f8
		.db		$02
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Beat--------
Beat:
		.db		$10
		.db		LOW(drums)
		.db		HIGH(drums)
;--------End Beat--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Beat)
		.db		HIGH(Beat)
;-----------End Track Index Table--------
