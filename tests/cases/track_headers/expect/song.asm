Channel010:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel011:
		.db		$f0
		.db		LOW(Channel010)
		.db		HIGH(Channel010)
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

;--------Begin Track000--------
Track000:
		.db		$00
;--------End Track000--------

;--------Begin Track001--------
Track001:
		.db		$00
;--------End Track001--------

;--------Begin Intro--------
Intro:
		.db		$00
;--------End Intro--------

;--------Begin Verse--------
Verse:
		.db		$00
;--------End Verse--------

;--------Begin Chorus--------
Chorus:
		.db		$00
;--------End Chorus--------

;--------Begin abc--------
abc:
		.db		$00
;--------End abc--------

;--------Begin abc12--------
abc12:
		.db		$00
;--------End abc12--------

;--------Begin Track002--------
Track002:
		.db		$00
;--------End Track002--------

;--------Begin SubTr000--------
SubTr000:
		.db		$80
;--------End SubTr000--------

;--------Begin Jingle--------
Jingle:
		.db		$80
;--------End Jingle--------

;--------Begin Track003--------
Track003:
		.db		$01
		.db		LOW(Channel011)
		.db		HIGH(Channel011)
;--------End Track003--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Track000)
		.db		HIGH(Track000)
		.db		LOW(Track001)
		.db		HIGH(Track001)
		.db		LOW(Intro)
		.db		HIGH(Intro)
		.db		LOW(Verse)
		.db		HIGH(Verse)
		.db		LOW(Chorus)
		.db		HIGH(Chorus)
		.db		LOW(abc)
		.db		HIGH(abc)
		.db		LOW(abc12)
		.db		HIGH(abc12)
		.db		LOW(Track002)
		.db		HIGH(Track002)
		.db		LOW(SubTr000)
		.db		HIGH(SubTr000)
		.db		LOW(Jingle)
		.db		HIGH(Jingle)
		.db		LOW(Track003)
		.db		HIGH(Track003)
;-----------End Track Index Table--------
