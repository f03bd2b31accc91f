Channel000:
		.db		$db
		.db		$84
		.db		$f1
		.db		$ff
lead:
		.db		$e5
		.db		$00
		.db		$e6
		.db		$00
		.db		$dc
		.db		$1a
		.db		$de
		.db		$07
		.db		$f1
		.db		$ff
walk:
		.db		$d2
		.db		$10
		.db		$30
		.db		$10
		.db		$18
		.db		$80
		.db		$30
		.db		$80
		.db		$18
		.db		$a0
		.db		$18
		.db		$80
		.db		$18
		.db		$f1
		.db		$ff
Melody:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		$e7
		.db		$00
		.db		$e8
		.db		$0c
		.db		$dd
		.db		$fb
melody_loop:
		.db		$d5
		.db		$50
		.db		$30
		.db		$80
		.db		$18
		.db		$a0
		.db		$48
		.db		$80
		.db		$18
		.db		$50
		.db		$30
		.db		$30
		.db		$60
		.db		$00
		.db		$48
		.db		$10
		.db		$30
		.db		$30
		.db		$18
		.db		$50
		.db		$30
		.db		$80
		.db		$30
		.db		$a0
		.db		$90
		.db		$00
		.db		$48
		.db		$e3
		.db		$02
		.db		$80
		.db		$18
		.db		$a0
		.db		$18
		.db		$80
		.db		$18
		.db		$50
		.db		$18
		.db		$30
		.db		$30
		.db		$10
		.db		$30
		.db		$e4
		.db		$30
		.db		$48
		.db		$50
		.db		$18
		.db		$30
		.db		$30
		.db		$d9
		.db		$c0
		.db		$30
		.db		$d8
		.db		$10
		.db		$60
		.db		$00
		.db		$60
		.db		$ef
		.db		LOW(melody_loop)
		.db		HIGH(melody_loop)
		.db		$ff
Harmony:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f0
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		$dc
		.db		$14
		.db		$dd
		.db		$bf
		.db		$d4
harmony_loop:
		.db		$10
		.db		$60
		.db		$50
		.db		$60
		.db		$60
		.db		$60
		.db		$50
		.db		$60
		.db		$10
		.db		$60
		.db		$50
		.db		$60
		.db		$30
		.db		$60
		.db		$d9
		.db		$80
		.db		$60
		.db		$d8
		.db		$e3
		.db		$04
		.db		$50
		.db		$30
		.db		$10
		.db		$30
		.db		$e4
		.db		$d9
		.db		$c0
		.db		$60
		.db		$d8
		.db		$10
		.db		$60
		.db		$00
		.db		$c0
		.db		$ef
		.db		LOW(harmony_loop)
		.db		HIGH(harmony_loop)
		.db		$ff
Bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$e5
		.db		$01
		.db		$e6
		.db		$00
		.db		$dc
		.db		$1c
		.db		$d2
bass_loop:
		.db		$e3
		.db		$08
		.db		$f0
		.db		LOW(walk)
		.db		HIGH(walk)
		.db		$e4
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
		.db		$00
		.db		$dc
		.db		$12
		.db		$dd
		.db		$dd
		.db		$d0
		.db		$06
		.db		$d4
arp_loop:
		.db		$e3
		.db		$08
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
Hats:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f8
		.db		$01
		.db		$dc
		.db		$14
		.db		$e6
		.db		$00
hats_loop:
		.db		$e3
		.db		$10
		.db		$10
		.db		$18
		.db		$00
		.db		$18
		.db		$e4
		.db		$ef
		.db		LOW(hats_loop)
		.db		HIGH(hats_loop)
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
		.db		$08
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$10
		.db		$18
		.db		$10
		.db		$18
		.db		$30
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
EndMelody:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$db
		.db		$60
		.db		$e5
		.db		$00
		.db		$e6
		.db		$01
		.db		$dc
		.db		$1a
		.db		$d5
		.db		$10
		.db		$48
		.db		$d9
		.db		$80
		.db		$18
		.db		$a0
		.db		$30
		.db		$50
		.db		$30
		.db		$d8
		.db		$10
		.db		$c0
		.db		$ff
EndBass:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$e5
		.db		$01
		.db		$e6
		.db		$00
		.db		$dc
		.db		$1c
		.db		$d2
		.db		$10
		.db		$60
		.db		$80
		.db		$60
		.db		$ea
		.db		$00
		.db		$eb
		.db		$06
		.db		$10
		.db		$c0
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
JingleVoice:
		.db		$f0
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		$e5
		.db		$02
		.db		$e6
		.db		$00
		.db		$dc
		.db		$18
		.db		$d5
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$d8
		.db		$10
		.db		$30
		.db		$f3
		.db		$fe
		.db		$d9
		.db		$10
		.db		$0c
		.db		$50
		.db		$0c
		.db		$80
		.db		$0c
		.db		$d8
		.db		$10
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
	.db	$ff
;---- end pluck -----
swell:					;1
	.db	$FC
	.db	$08
	.db	$00
	.db	$04
	.db	$01
	.db	$00
	.db	$04
	.db	$01
	.db	$00
	.db	$10
	.db	$00
	.db	$00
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
	.db	$00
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
	.db	$02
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
TEMPO:			=		$0060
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
		.db		$3f
		.db		LOW(Melody)
		.db		HIGH(Melody)
		.db		LOW(Harmony)
		.db		HIGH(Harmony)
		.db		LOW(Bass)
		.db		HIGH(Bass)
		.db		LOW(Arpeggio)
		.db		HIGH(Arpeggio)
		.db		LOW(Hats)
		.db		HIGH(Hats)
		.db		LOW(Drums)
		.db		HIGH(Drums)
;--------End Theme--------

;--------Begin Ending--------
Ending:
		.db		$05
		.db		LOW(EndMelody)
		.db		HIGH(EndMelody)
		.db		LOW(EndBass)
		.db		HIGH(EndBass)
;--------End Ending--------

;--------Begin Jingle--------
Jingle:
		.db		$90
		.db		LOW(JingleVoice)
		.db		HIGH(JingleVoice)
;--------End Jingle--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Theme)
		.db		HIGH(Theme)
		.db		LOW(Ending)
		.db		HIGH(Ending)
		.db		LOW(Jingle)
		.db		HIGH(Jingle)
;-----------End Track Index Table--------
