Channel000:
		.db		$f1
		.db		$ff
intro:
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$f1
		.db		$ff
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn:
		.db		$50
		.db		$30
		.db		$f1
		.db		$ff
		.db		$f1
		.db		$ff
late:
		.db		$f0
		.db		LOW(intro)
		.db		HIGH(intro)
		.db		$80
		.db		$30
		.db		$f1
		.db		$ff
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
back:
		.db		$f0
		.db		LOW(late)
		.db		HIGH(late)
		.db		$ef
		.db		LOW(fwd)
		.db		HIGH(fwd)
		.db		$ff
Channel002:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn)
		.db		HIGH(nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn)
fwd:
		.db		$ef
		.db		LOW(back)
		.db		HIGH(back)
		.db		$ff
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
		.db		$f0
		.db		LOW(intro)
		.db		HIGH(intro)
		.db		$ef
		.db		LOW(jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj)
		.db		HIGH(jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj)
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj:
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Main--------
Main:
		.db		$05
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
;--------End Main--------

;--------Begin Next--------
Next:
		.db		$02
		.db		LOW(Channel004)
		.db		HIGH(Channel004)
;--------End Next--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Main)
		.db		HIGH(Main)
		.db		LOW(Next)
		.db		HIGH(Next)
;-----------End Track Index Table--------
