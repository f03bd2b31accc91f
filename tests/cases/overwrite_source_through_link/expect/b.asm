Channel000:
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
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$d4
		.db		$10
		.db		$30
		.db		$50
		.db		$18
		.db		$80
		.db		$18
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin tune--------
tune:
		.db		$01
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End tune--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(tune)
		.db		HIGH(tune)
;-----------End Track Index Table--------
