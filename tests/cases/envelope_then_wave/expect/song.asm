WAVE_TAB:
w:					;0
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
;----- end w ----
;-----end WAVE_TAB -----

PITCH_TAB:
p:				; 0
	.db	$01
	.db	$80
;----- end p ----
;----end PITCH_TAB----

FREQ_TAB:
a:					;0
	.db	$FC
	.db	$01
	.db	$00
	.db	$ff
;---- end a -----
b:					;1
	.db	$ff
;---- end b -----
;----END FREQ_TAB----

MODU_TAB:
m:					;0
	.db	$02
	.db	$80
;----- end m ----
ULATION:					;1
	.db	$03
	.db	$80
;----- end ULATION ----
;----end MODU_TAB----

PITCH_IX:
		.db		LOW(p)
		.db		HIGH(p)
;----end PITCH_IX----

FREQ_IX:
		.db		LOW(a)
		.db		HIGH(a)
		.db		LOW(b)
		.db		HIGH(b)
;----END FREQ_IX----

MODU_IX:
		.db		LOW(m)
		.db		HIGH(m)
		.db		LOW(ULATION)
		.db		HIGH(ULATION)
;----end MODU_IX----

DRUM_TAB:		=		$0000
WAVE_BASE:		=		w
		.db		LOW(w)
		.db		HIGH(w)
N_WAVES:			=		1

;-----------Track Index Table------------
TRACK_IX:
;-----------End Track Index Table--------
