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
		.db		$db
		.db		$78
		.db		$d4
		.db		$e5
		.db		$00
		.db		$10
		.db		$30
		.db		$ff
WAVE_TAB:
;-----end WAVE_TAB -----


PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0078
WAVE_BASE:		=		$0000
N_WAVES:			=		3

;--------Begin Tune--------
Tune:
		.db		$01
		.db		LOW(Lead)
		.db		HIGH(Lead)
;--------End Tune--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Tune)
		.db		HIGH(Tune)
;-----------End Track Index Table--------
