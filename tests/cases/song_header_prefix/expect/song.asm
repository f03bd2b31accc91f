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
		.db		$f1
		.db		$ff
tune_riff:
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$50
		.db		$30
		.db		$f1
		.db		$ff
tune_Channel001:
		.db		$f0
		.db		LOW(tune_Channel000)
		.db		HIGH(tune_Channel000)
tune_top:
		.db		$f0
		.db		LOW(tune_riff)
		.db		HIGH(tune_riff)
		.db		$00
		.db		$30
		.db		$ef
		.db		LOW(tune_top)
		.db		HIGH(tune_top)
		.db		$ff

tune_PITCH_IX:		=		$0000
tune_FREQ_IX:		=		$0000
tune_MODU_IX:		=		$0000
tune_DRUM_TAB:		=		$0000
tune_TEMPO:			=		$0000
tune_WAVE_BASE:		=		$0000
tune_N_WAVES:		=		0

;--------Begin Tune--------
tune_Tune:
		.db		$01
		.db		LOW(tune_Channel001)
		.db		HIGH(tune_Channel001)
;--------End Tune--------

;-----------Track Index Table------------
tune_TRACK_IX:
		.db		LOW(tune_Tune)
		.db		HIGH(tune_Tune)
;-----------End Track Index Table--------
