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
		.db		$dc
		.db		$1f
		.db		$d5
		.db		$10
		.db		$18
		.db		$50
		.db		$18
again:
		.db		$de
		.db		$06
		.db		$80
		.db		$30
		.db		$d8
		.db		$10
		.db		$30
		.db		$d9
		.db		$ef
		.db		LOW(again)
		.db		HIGH(again)
		.db		$ff
Bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$dc
		.db		$18
		.db		$d2
		.db		$10
		.db		$60
		.db		$80
		.db		$60
		.db		$ff
Hats:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f8
		.db		$01
		.db		$dc
		.db		$10
		.db		$e3
		.db		$04
		.db		$d6
		.db		$10
		.db		$18
		.db		$00
		.db		$18
		.db		$e4
		.db		$ff
Kit:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$f8
		.db		$02
		.db		$dc
		.db		$1f
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$ff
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
	.db	$f0
perc004:
	.db	$f0
perc005:
	.db	$0c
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
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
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
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Tune--------
Tune:
		.db		$33
		.db		LOW(Lead)
		.db		HIGH(Lead)
		.db		LOW(Bass)
		.db		HIGH(Bass)
		.db		LOW(Hats)
		.db		HIGH(Hats)
		.db		LOW(Kit)
		.db		HIGH(Kit)
;--------End Tune--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Tune)
		.db		HIGH(Tune)
;-----------End Track Index Table--------
