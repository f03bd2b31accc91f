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
		.db		$dc
		.db		$01
		.db		$dc
		.db		$02
		.db		$dc
		.db		$03
		.db		$dc
		.db		$04
		.db		$dc
		.db		$05
		.db		$dc
		.db		$06
		.db		$dc
		.db		$07
		.db		$dc
		.db		$08
		.db		$dc
		.db		$09
		.db		$dc
		.db		$0a
		.db		$dc
		.db		$0b
		.db		$dc
		.db		$0c
		.db		$dc
		.db		$0d
		.db		$dc
		.db		$0e
		.db		$dc
		.db		$0f
		.db		$00
		.db		$0c
		.db		$00
		.db		$0d
		.db		$00
		.db		$0e
		.db		$00
		.db		$10
		.db		$00
		.db		$11
		.db		$00
		.db		$13
		.db		$00
		.db		$15
		.db		$00
		.db		$18
		.db		$00
		.db		$1b
		.db		$00
		.db		$20
		.db		$00
		.db		$26
		.db		$00
		.db		$30
		.db		$00
		.db		$40
		.db		$00
		.db		$60
		.db		$00
		.db		$c0
		.db		$10
		.db		$c0
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Deep--------
Deep:
		.db		$01
		.db		LOW(Lead)
		.db		HIGH(Lead)
;--------End Deep--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Deep)
		.db		HIGH(Deep)
;-----------End Track Index Table--------
