Channel007:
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
		.db		LOW(Channel007)
		.db		HIGH(Channel007)
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$de
		.db		$08
		.db		$50
		.db		$30
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Song--------
Song:
		.db		$01
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End Song--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Song)
		.db		HIGH(Song)
;-----------End Track Index Table--------
