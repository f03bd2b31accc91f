Channel000:
		.db		$f1
		.db		$ff
M:
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$f1
		.db		$ff
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(M)
		.db		HIGH(M)
		.db		$50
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
		.db		$60
		.db		$30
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

;--------Begin SubTr000--------
SubTr000:
		.db		$82
		.db		LOW(Channel003)
		.db		HIGH(Channel003)
;--------End SubTr000--------

;--------Begin Track001--------
Track001:
		.db		$00
;--------End Track001--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Track000)
		.db		HIGH(Track000)
		.db		LOW(SubTr000)
		.db		HIGH(SubTr000)
		.db		LOW(Track001)
		.db		HIGH(Track001)
;-----------End Track Index Table--------
