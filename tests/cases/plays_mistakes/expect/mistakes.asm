Channel002:
		.db		$db
		.db		$78
		.db		$f1
		.db		$ff
riff:
		.db		$10
		.db		$18
		.db		$30
		.db		$18
		.db		$50
		.db		$18
		.db		$60
		.db		$18
		.db		$f1
		.db		$ff
lead:
		.db		$f0
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		$e5
		.db		$05
		.db		$e6
		.db		$09
		.db		$e7
		.db		$03
		.db		$ea
		.db		$02
		.db		$dc
		.db		$14
		.db		$d7
		.db		$10
		.db		$18
		.db		$d8
		.db		$d8
		.db		$10
		.db		$18
		.db		$e3
		.db		$04
		.db		$10
		.db		$18
		.db		$30
		.db		$18
		.db		$50
		.db		$18
		.db		$f0
		.db		LOW(riff)
		.db		HIGH(riff)
		.db		$ff
bass:
		.db		$f0
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		$d2
		.db		$10
		.db		$30
		.db		$80
		.db		$30
		.db		$e4
		.db		$10
		.db		$30
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$30
		.db		$c0
		.db		$50
		.db		$30
		.db		$60
		.db		$30
		.db		$10
		.db		$30
		.db		$ff
drums:
		.db		$f0
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		$f8
		.db		$02
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$10
		.db		$30
		.db		$50
		.db		$30
		.db		$ff
WAVE_TAB:
soft:					;0
	.db		$10
	.db		$18
	.db		$1f
	.db		$18
	.db		$10
	.db		$08
	.db		$00
	.db		$08
	.db		$10
	.db		$18
	.db		$1f
	.db		$18
	.db		$10
	.db		$08
	.db		$00
	.db		$08
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
;----- end soft ----
;-----end WAVE_TAB -----

FREQ_TAB:
pluck:					;0
	.db	$FB
	.db	$04
	.db	$00
	.db	$FC
	.db	$1f
	.db	$00
	.db	$2c
	.db	$01
	.db	$00
	.db	$ff
;---- end pluck -----
;----END FREQ_TAB----

MODU_TAB:
vib:					;0
	.db	$00
	.db	$01
	.db	$80
	.db	$01
	.db	$00
	.db	$80
;----- end vib ----
;----end MODU_TAB----

;--------percussion-----------
perc000:
	.db	$f0
perc001:
	.db	$f0
perc002:
	.db	$f0
perc003:
	.db	$f0
	.db	$f0
perc004:
	.db	$f0
perc005:
	.db	$0c
	.db	$c0
	.db	$00
	.db	$f0
perc006:
	.db	$f0
perc007:
	.db	$f0
perc008:
	.db	$f0
perc009:
	.db	$f0
perc010:
	.db	$f0
perc011:
	.db	$f0
;--------end percussion-----------

PITCH_IX:		=		$0000
FREQ_IX:
		.db		LOW(pluck)
		.db		HIGH(pluck)
;----END FREQ_IX----

MODU_IX:
		.db		LOW(vib)
		.db		HIGH(vib)
;----end MODU_IX----

DRUM_TAB:
		.db		LOW(perc003)
		.db		HIGH(perc003)
		.db		LOW(perc004)
		.db		HIGH(perc004)
		.db		LOW(perc005)
		.db		HIGH(perc005)
		.db		LOW(perc006)
		.db		HIGH(perc006)
		.db		LOW(perc007)
		.db		HIGH(perc007)
		.db		LOW(perc008)
		.db		HIGH(perc008)
		.db		LOW(perc009)
		.db		HIGH(perc009)
		.db		LOW(perc010)
		.db		HIGH(perc010)
		.db		LOW(perc011)
		.db		HIGH(perc011)
		.db		LOW(perc000)
		.db		HIGH(perc000)
		.db		LOW(perc001)
		.db		HIGH(perc001)
		.db		LOW(perc002)
		.db		HIGH(perc002)
TEMPO:			=		$0078
WAVE_BASE:		=		soft
		.db		LOW(soft)
		.db		HIGH(soft)
N_WAVES:			=		1

;--------Begin Song--------
Song:
		.db		$23
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		LOW(bass)
		.db		HIGH(bass)
		.db		LOW(drums)
		.db		HIGH(drums)
;--------End Song--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Song)
		.db		HIGH(Song)
;-----------End Track Index Table--------
