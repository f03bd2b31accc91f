;----------header-----------
tune_hdr:
		.db		LOW(tune_TRACK_IX)
		.db		HIGH(tune_TRACK_IX)
		.db		LOW(tune_PITCH_IX)
		.db		HIGH(tune_PITCH_IX)
		.db		LOW(tune_FREQ_IX)
		.db		HIGH(tune_FREQ_IX)
		.db		LOW(tune_MODU_IX)
		.db		HIGH(tune_MODU_IX)
		.db		LOW(tune_DRUM_TAB)
		.db		HIGH(tune_DRUM_TAB)
		.dw		tune_TEMPO
		.dw		tune_N_WAVES
		.db		LOW(tune_WAVE_BASE)
		.db		HIGH(tune_WAVE_BASE)
;--------end header ---------
tune_Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
tune_Lead:
		.db		$f0
		.db		LOW(tune_Channel000)
		.db		HIGH(tune_Channel000)
		.db		$db
		.db		$78
		.db		$d4
		.db		$e5
		.db		$00
		.db		$10
		.db		$30
		.db		$ff
tune_WAVE_TAB:
tune_soft:					;3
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
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
	.db		$00
;----- end soft ----
tune_Wave000:					;0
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
;----- end Wave000 ----
;-----end WAVE_TAB -----

tune_PITCH_TAB:
tune_drop:				; 0
	.db	$00
	.db	$fc
	.db	$80
;----- end drop ----
;----end PITCH_TAB----

tune_FREQ_TAB:
tune_pluck:					;0
	.db	$FB
	.db	$04
	.db	$00
	.db	$FC
	.db	$1f
	.db	$00
	.db	$02
	.db	$ff
	.db	$ff
	.db	$ff
;---- end pluck -----
;----END FREQ_TAB----

tune_MODU_TAB:
tune_vib:					;0
	.db	$00
	.db	$01
	.db	$ff
	.db	$80
;----- end vib ----
;----end MODU_TAB----

;--------percussion-----------
tune_perc000:
	.db	$f0
tune_perc001:
	.db	$f0
tune_perc002:
	.db	$f0
tune_perc003:
	.db	$b1
	.db	$2c
	.db	$c0
	.db	$02
	.db	$f0
tune_perc004:
	.db	$f0
tune_perc005:
	.db	$f0
tune_perc006:
	.db	$f0
tune_perc007:
	.db	$f0
tune_perc008:
	.db	$f0
tune_perc009:
	.db	$f0
tune_perc010:
	.db	$f0
tune_perc011:
	.db	$f0
;--------end percussion-----------
tune_PITCH_IX:
		.db		LOW(tune_drop)
		.db		HIGH(tune_drop)
;----end PITCH_IX----

tune_FREQ_IX:
		.db		LOW(tune_pluck)
		.db		HIGH(tune_pluck)
;----END FREQ_IX----

tune_MODU_IX:
		.db		LOW(tune_vib)
		.db		HIGH(tune_vib)
;----end MODU_IX----

tune_DRUM_TAB:
		.db		LOW(tune_perc003)
		.db		HIGH(tune_perc003)
		.db		LOW(tune_perc004)
		.db		HIGH(tune_perc004)
		.db		LOW(tune_perc005)
		.db		HIGH(tune_perc005)
		.db		LOW(tune_perc006)
		.db		HIGH(tune_perc006)
		.db		LOW(tune_perc007)
		.db		HIGH(tune_perc007)
		.db		LOW(tune_perc008)
		.db		HIGH(tune_perc008)
		.db		LOW(tune_perc009)
		.db		HIGH(tune_perc009)
		.db		LOW(tune_perc010)
		.db		HIGH(tune_perc010)
		.db		LOW(tune_perc011)
		.db		HIGH(tune_perc011)
		.db		LOW(tune_perc000)
		.db		HIGH(tune_perc000)
		.db		LOW(tune_perc001)
		.db		HIGH(tune_perc001)
		.db		LOW(tune_perc002)
		.db		HIGH(tune_perc002)
tune_TEMPO:			=		$0078
tune_WAVE_BASE:		=		tune_soft
		.db		LOW(tune_soft)
		.db		HIGH(tune_soft)
		.db		LOW(tune_Wave000)
		.db		HIGH(tune_Wave000)
tune_N_WAVES:			=		2

;--------Begin Tune--------
tune_Tune:
		.db		$01
		.db		LOW(tune_Lead)
		.db		HIGH(tune_Lead)
;--------End Tune--------

;-----------Track Index Table------------
tune_TRACK_IX:
		.db		LOW(tune_Tune)
		.db		HIGH(tune_Tune)
;-----------End Track Index Table--------
