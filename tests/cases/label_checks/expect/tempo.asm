Channel003:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel004:
		.db		$f0
		.db		LOW(Channel003)
		.db		HIGH(Channel003)
		.db		$10
		.db		$30
		.db		$ff
Channel005:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel006:
		.db		$f0
		.db		LOW(Channel005)
		.db		HIGH(Channel005)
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

;--------Begin TEMPO--------
TEMPO:
		.db		$01
		.db		LOW(Channel004)
		.db		HIGH(Channel004)
;--------End TEMPO--------

;--------Begin 4--------
4:
		.db		$01
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
;--------End 4--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(TEMPO)
		.db		HIGH(TEMPO)
		.db		LOW(4)
		.db		HIGH(4)
;-----------End Track Index Table--------
