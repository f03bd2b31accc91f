;----------header-----------
hdr:
		.db		LOW(TRACK_IX)
		.db		HIGH(TRACK_IX)
		.db		LOW(PITCH_IX)
		.db		HIGH(PITCH_IX)
		.db		LOW(FREQ_IX)
		.db		HIGH(FREQ_IX)
		.db		LOW(MODU_IX)
		.db		HIGH(MODU_IX)
		.db		LOW(DRUM_TAB)
		.db		HIGH(DRUM_TAB)
		.dw		TEMPO
		.dw		N_WAVES
		.db		LOW(WAVE_BASE)
		.db		HIGH(WAVE_BASE)
;--------end header ---------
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
		.db		$d5
		.db		$10
		.db		$60
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin theme--------
theme:
		.db		$01
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End theme--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(theme)
		.db		HIGH(theme)
;-----------End Track Index Table--------
