Channel003:
		.db		$f1
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Track001--------
Track001:
		.db		$00
;--------End Track001--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Track001)
		.db		HIGH(Track001)
;-----------End Track Index Table--------
