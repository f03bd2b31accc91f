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
		.db		$80
		.db		$30
		.db		$ff
Channel007:
		.db		$f1
		.db		$ff
M:
		.db		$a0
		.db		$30
		.db		$f1
		.db		$ff
Channel008:
		.db		$f0
		.db		LOW(Channel007)
		.db		HIGH(Channel007)
		.db		$f0
		.db		LOW(M)
		.db		HIGH(M)
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Track002--------
Track002:
		.db		$01
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
;--------End Track002--------

;--------Begin Track003--------
Track003:
		.db		$01
		.db		LOW(Channel008)
		.db		HIGH(Channel008)
;--------End Track003--------

;--------Begin SubTr001--------
SubTr001:
		.db		$80
;--------End SubTr001--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Track002)
		.db		HIGH(Track002)
		.db		LOW(Track003)
		.db		HIGH(Track003)
		.db		LOW(SubTr001)
		.db		HIGH(SubTr001)
;-----------End Track Index Table--------
