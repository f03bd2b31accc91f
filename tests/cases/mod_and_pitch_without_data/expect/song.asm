PITCH_TAB:
;----end PITCH_TAB----

MODU_TAB:
;----end MODU_TAB----

PITCH_IX:
;----end PITCH_IX----

FREQ_IX:		=		$0000
MODU_IX:
;----end MODU_IX----

DRUM_TAB:		=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
