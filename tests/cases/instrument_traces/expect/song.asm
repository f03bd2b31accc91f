WAVE_TAB:
w:					;1
	.db		$01
	.db		$02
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
;----- end w ----
;-----end WAVE_TAB -----

PITCH_TAB:
Pitch000:				; 2
	.db	$07
	.db	$80
;----- end Pitch000 ----
;----end PITCH_TAB----

FREQ_TAB:
a:					;3
	.db	$FB
	.db	$01
	.db	$00
	.db	$FC
	.db	$02
	.db	$00
	.db	$03
	.db	$04
	.db	$00
	.db	$ff
;---- end a -----
;----END FREQ_TAB----

MODU_TAB:
Mod000:					;0
	.db	$05
	.db	$06
	.db	$80
;----- end Mod000 ----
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
	.db	$d0
	.db	$12
	.db	$f0
perc004:
	.db	$05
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
		.db		LOW(Pitch000)
		.db		HIGH(Pitch000)
;----end PITCH_IX----

FREQ_IX:
		.db		LOW(a)
		.db		HIGH(a)
;----END FREQ_IX----

MODU_IX:
		.db		LOW(Mod000)
		.db		HIGH(Mod000)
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
WAVE_BASE:		=		w
		.db		LOW(w)
		.db		HIGH(w)
N_WAVES:			=		1

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
