Channel000:
		.db		$f1
		.db		$ff
A:
		.db		$10
		.db		$30
		.db		$f1
		.db		$ff
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(A)
		.db		HIGH(A)
		.db		$30
		.db		$24
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Track000--------
Track000:
		.db		$01
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
;--------End Track000--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Track000)
		.db		HIGH(Track000)
;-----------End Track Index Table--------
