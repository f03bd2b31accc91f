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
		.db		$db
		.db		$96
		.db		$d4
		.db		$e5
		.db		$02
		.db		$10
		.db		$30
		.db		$ff
WAVE_TAB:
third:					;2
	.db		$01
	.db		$02
	.db		$03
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
;----- end third ----
fourth:					;3
	.db		$04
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
;----- end fourth ----
;-----end WAVE_TAB -----

PITCH_TAB:
;----end PITCH_TAB----

FREQ_TAB:
a:					;0
	.db	$ff
;---- end a -----
;----END FREQ_TAB----

MODU_TAB:
m:					;0
	.db	$01
	.db	$80
;----- end m ----
;----end MODU_TAB----

;--------percussion-----------
perc000:
	.db	$f0
perc001:
	.db	$f0
perc002:
	.db	$f0
perc003:
	.db	$01
	.db	$f0
perc004:
	.db	$f0
perc005:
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
PITCH_IX:
;----end PITCH_IX----

FREQ_IX:
		.db		LOW(a)
		.db		HIGH(a)
;----END FREQ_IX----

MODU_IX:
		.db		LOW(m)
		.db		HIGH(m)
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
TEMPO:			=		$0096
WAVE_BASE:		=		third
		.db		LOW(third)
		.db		HIGH(third)
		.db		LOW(fourth)
		.db		HIGH(fourth)
N_WAVES:			=		4

;--------Begin Tune--------
Tune:
		.db		$01
		.db		LOW(Lead)
		.db		HIGH(Lead)
;--------End Tune--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Tune)
		.db		HIGH(Tune)
;-----------End Track Index Table--------
