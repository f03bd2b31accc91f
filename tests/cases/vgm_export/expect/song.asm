Channel000:
		.db		$db
		.db		$96
		.db		$f1
		.db		$ff
Lead:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$dc
		.db		$1c
		.db		$dd
		.db		$fa
		.db		$d5
		.db		$10
		.db		$60
		.db		$80
		.db		$60
lead:
		.db		$50
		.db		$30
		.db		$30
		.db		$30
		.db		$10
		.db		$60
		.db		$ef
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		$ff
Bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$dc
		.db		$18
		.db		$dd
		.db		$af
bass:
		.db		$d3
		.db		$10
		.db		$30
		.db		$00
		.db		$30
		.db		$80
		.db		$30
		.db		$00
		.db		$30
		.db		$ef
		.db		LOW(bass)
		.db		HIGH(bass)
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0096
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Theme--------
Theme:
		.db		$03
		.db		LOW(Lead)
		.db		HIGH(Lead)
		.db		LOW(Bass)
		.db		HIGH(Bass)
;--------End Theme--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Theme)
		.db		HIGH(Theme)
;-----------End Track Index Table--------
