Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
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

;--------Begin 4--------
4:
		.db		$01
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
;--------End 4--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(4)
		.db		HIGH(4)
;-----------End Track Index Table--------
