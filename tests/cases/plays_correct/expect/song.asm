Channel000:
		.db		$db
		.db		$8c
		.db		$f1
		.db		$ff
voice:
		.db		$e5
		.db		$00
		.db		$e6
		.db		$00
		.db		$e7
		.db		$00
		.db		$e8
		.db		$0c
		.db		$ea
		.db		$00
		.db		$dc
		.db		$18
		.db		$de
		.db		$07
		.db		$f1
		.db		$ff
turn:
		.db		$d8
		.db		$10
		.db		$18
		.db		$d9
		.db		$c0
		.db		$18
		.db		$a0
		.db		$18
		.db		$80
		.db		$18
		.db		$f1
		.db		$ff
climb:
		.db		$10
		.db		$18
		.db		$50
		.db		$18
		.db		$80
		.db		$18
		.db		$d8
		.db		$f1
		.db		$ff
low:
		.db		$d1
		.db		$10
		.db		$18
		.db		$10
		.db		$18
		.db		$80
		.db		$18
		.db		$80
		.db		$18
		.db		$f1
		.db		$ff
Lead:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(voice)
		.db		HIGH(voice)
		.db		$dd
		.db		$fb
lead_loop:
		.db		$d6
		.db		$f0
		.db		LOW(climb)
		.db		HIGH(climb)
		.db		$10
		.db		$30
		.db		$50
		.db		$30
		.db		$d9
		.db		$10
		.db		$60
		.db		$00
		.db		$18
		.db		$d7
		.db		$10
		.db		$18
		.db		$50
		.db		$18
		.db		$80
		.db		$18
		.db		$c0
		.db		$18
		.db		$d9
		.db		$f0
		.db		LOW(turn)
		.db		HIGH(turn)
		.db		$d1
		.db		$10
		.db		$30
		.db		$d8
		.db		$10
		.db		$30
		.db		$d9
		.db		$10
		.db		$60
		.db		$e3
		.db		$02
		.db		$d4
		.db		$10
		.db		$18
		.db		$30
		.db		$18
		.db		$e3
		.db		$03
		.db		$50
		.db		$18
		.db		$60
		.db		$18
		.db		$e4
		.db		$80
		.db		$30
		.db		$e4
		.db		$00
		.db		$c0
		.db		$00
		.db		$c0
		.db		$ef
		.db		LOW(lead_loop)
		.db		HIGH(lead_loop)
		.db		$ff
Bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$e5
		.db		$01
		.db		$e6
		.db		$01
		.db		$dc
		.db		$1c
bass_loop:
		.db		$f0
		.db		LOW(low)
		.db		HIGH(low)
		.db		$e3
		.db		$03
		.db		$f0
		.db		LOW(low)
		.db		HIGH(low)
		.db		$e4
		.db		$d2
		.db		$e2
		.db		$10
		.db		$30
		.db		$80
		.db		$30
		.db		$e1
		.db		$00
		.db		$c0
		.db		$00
		.db		$60
		.db		$ef
		.db		LOW(bass_loop)
		.db		HIGH(bass_loop)
		.db		$ff
Arpeggio:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$e5
		.db		$02
		.db		$e6
		.db		$01
		.db		$dc
		.db		$12
		.db		$d0
		.db		$06
		.db		$d4
arp_loop:
		.db		$e3
		.db		$10
		.db		$11
		.db		$51
		.db		$81
		.db		$d8
		.db		$11
		.db		$d9
		.db		$e4
		.db		$ef
		.db		LOW(arp_loop)
		.db		HIGH(arp_loop)
		.db		$ff
Drums:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f8
		.db		$02
		.db		$dc
		.db		$1e
drums_loop:
		.db		$e3
		.db		$04
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$10
		.db		$18
		.db		$10
		.db		$18
		.db		$70
		.db		$30
		.db		$e4
		.db		$ef
		.db		LOW(drums_loop)
		.db		HIGH(drums_loop)
		.db		$ff
Channel001:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Chime:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$e5
		.db		$02
		.db		$e6
		.db		$00
		.db		$dc
		.db		$18
		.db		$d5
		.db		$f3
		.db		$fe
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$d8
		.db		$10
		.db		$30
		.db		$d9
		.db		$00
		.db		$30
		.db		$ff
WAVE_TAB:
soft:					;0
	.db		$10
	.db		$13
	.db		$16
	.db		$18
	.db		$1a
	.db		$1c
	.db		$1d
	.db		$1e
	.db		$1f
	.db		$1e
	.db		$1d
	.db		$1c
	.db		$1a
	.db		$18
	.db		$16
	.db		$13
	.db		$10
	.db		$0c
	.db		$09
	.db		$07
	.db		$05
	.db		$03
	.db		$02
	.db		$01
	.db		$00
	.db		$01
	.db		$02
	.db		$03
	.db		$05
	.db		$07
	.db		$09
	.db		$0c
;----- end soft ----
hollow:					;1
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
	.db		$1f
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
;----- end hollow ----
bright:					;2
	.db		$00
	.db		$01
	.db		$02
	.db		$03
	.db		$04
	.db		$05
	.db		$06
	.db		$07
	.db		$08
	.db		$09
	.db		$0a
	.db		$0b
	.db		$0c
	.db		$0d
	.db		$0e
	.db		$0f
	.db		$10
	.db		$11
	.db		$12
	.db		$13
	.db		$14
	.db		$15
	.db		$16
	.db		$17
	.db		$18
	.db		$19
	.db		$1a
	.db		$1b
	.db		$1c
	.db		$1d
	.db		$1e
	.db		$1f
;----- end bright ----
;-----end WAVE_TAB -----

PITCH_TAB:
drop:				; 0
	.db	$00
	.db	$fe
	.db	$fc
	.db	$f8
	.db	$f4
	.db	$f0
	.db	$80
;----- end drop ----
;----end PITCH_TAB----

FREQ_TAB:
pluck:					;0
	.db	$FB
	.db	$04
	.db	$00
	.db	$FC
	.db	$1f
	.db	$00
	.db	$02
	.db	$ff
	.db	$ff
	.db	$08
	.db	$fe
	.db	$ff
	.db	$fa
	.db	$fd
	.db	$ff
	.db	$ff
;---- end pluck -----
swell:					;1
	.db	$FB
	.db	$ff
	.db	$ff
	.db	$FC
	.db	$08
	.db	$00
	.db	$04
	.db	$01
	.db	$00
	.db	$10
	.db	$00
	.db	$00
	.db	$FC
	.db	$00
	.db	$80
	.db	$ff
;---- end swell -----
;----END FREQ_TAB----

MODU_TAB:
vibrato:					;0
	.db	$00
	.db	$01
	.db	$02
	.db	$02
	.db	$01
	.db	$00
	.db	$ff
	.db	$fe
	.db	$fe
	.db	$ff
	.db	$7f
	.db	$81
	.db	$80
;----- end vibrato ----
;----end MODU_TAB----

;--------percussion-----------
perc000:
	.db	$f0
perc001:
	.db	$f0
perc002:
	.db	$f0
perc003:
	.db	$b1
	.db	$2c
	.db	$c0
	.db	$00
	.db	$e0
	.db	$01
	.db	$f0
perc004:
	.db	$f0
perc005:
	.db	$0c
	.db	$c0
	.db	$01
	.db	$d0
	.db	$fc
	.db	$f0
perc006:
	.db	$f0
perc007:
	.db	$f0
perc008:
	.db	$f0
perc009:
	.db	$af
	.db	$c0
	.db	$01
	.db	$d0
	.db	$cf
	.db	$f0
perc010:
	.db	$f0
perc011:
	.db	$f0
;--------end percussion-----------
PITCH_IX:
		.db		LOW(drop)
		.db		HIGH(drop)
;----end PITCH_IX----

FREQ_IX:
		.db		LOW(pluck)
		.db		HIGH(pluck)
		.db		LOW(swell)
		.db		HIGH(swell)
;----END FREQ_IX----

MODU_IX:
		.db		LOW(vibrato)
		.db		HIGH(vibrato)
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
TEMPO:			=		$008c
WAVE_BASE:		=		soft
		.db		LOW(soft)
		.db		HIGH(soft)
		.db		LOW(hollow)
		.db		HIGH(hollow)
		.db		LOW(bright)
		.db		HIGH(bright)
N_WAVES:			=		3

;--------Begin Theme--------
Theme:
		.db		$2b
		.db		LOW(Lead)
		.db		HIGH(Lead)
		.db		LOW(Bass)
		.db		HIGH(Bass)
		.db		LOW(Arpeggio)
		.db		HIGH(Arpeggio)
		.db		LOW(Drums)
		.db		HIGH(Drums)
;--------End Theme--------

;--------Begin Jingle--------
Jingle:
		.db		$90
		.db		LOW(Chime)
		.db		HIGH(Chime)
;--------End Jingle--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Theme)
		.db		HIGH(Theme)
		.db		LOW(Jingle)
		.db		HIGH(Jingle)
;-----------End Track Index Table--------
