Channel000:
		.db		$db
		.db		$5a
		.db		$f1
		.db		$ff
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$60
		.db		$30
		.db		$ff
Channel002:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel003:
		.db		$f0
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		$50
		.db		$30
		.db		$ff
Channel004:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel005:
		.db		$f0
		.db		LOW(Channel004)
		.db		HIGH(Channel004)
		.db		$db
		.db		$c8
		.db		$10
		.db		$30
		.db		$ff
Channel006:
		.db		$f0
		.db		LOW(Channel004)
		.db		HIGH(Channel004)
		.db		$db
		.db		$64
		.db		$30
		.db		$30
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$00c8
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin C--------
C:
		.db		$02
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
;--------End C--------

;--------Begin B--------
B:
		.db		$81
		.db		LOW(Channel003)
		.db		HIGH(Channel003)
;--------End B--------

;--------Begin A--------
A:
		.db		$05
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
		.db		LOW(Channel005)
		.db		HIGH(Channel005)
;--------End A--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(C)
		.db		HIGH(C)
		.db		LOW(B)
		.db		HIGH(B)
		.db		LOW(A)
		.db		HIGH(A)
;-----------End Track Index Table--------
