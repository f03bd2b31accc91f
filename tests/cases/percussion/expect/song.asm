;--------percussion-----------
perc000:
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$01
	.db	$f0
perc001:
	.db	$b1
	.db	$2c
	.db	$e0
	.db	$02
	.db	$f0
perc002:
	.db	$07
	.db	$f0
perc003:
	.db	$b1
	.db	$2c
	.db	$c0
	.db	$02
	.db	$f0
perc004:
	.db	$b3
	.db	$88
	.db	$e0
	.db	$03
	.db	$f0
perc005:
	.db	$0c
	.db	$d0
	.db	$f0
	.db	$f0
perc006:
	.db	$d0
	.db	$80
	.db	$f0
perc007:
	.db	$d0
	.db	$84
	.db	$b0
	.db	$01
	.db	$f0
perc008:
	.db	$b1
	.db	$2c
	.db	$f0
perc009:
	.db	$e0
	.db	$02
	.db	$f0
perc010:
	.db	$d0
	.db	$ff
	.db	$c0
	.db	$05
	.db	$f0
perc011:
	.db	$00
	.db	$d0
	.db	$34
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
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
