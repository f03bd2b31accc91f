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
tune_lead:
		.db		$f0
		.db		LOW(tune_Channel000)
		.db		HIGH(tune_Channel000)
		.db		$d4
		.db		$10
		.db		$30
		.db		$50
		.db		$18
		.db		$80
		.db		$18
		.db		$ff

tune_PITCH_IX:		=		$0000
tune_FREQ_IX:		=		$0000
tune_MODU_IX:		=		$0000
tune_DRUM_TAB:		=		$0000
tune_TEMPO:			=		$0000
tune_WAVE_BASE:		=		$0000
tune_N_WAVES:		=		0

;--------Begin theme--------
tune_theme:
		.db		$01
		.db		LOW(tune_lead)
		.db		HIGH(tune_lead)
;--------End theme--------

;-----------Track Index Table------------
tune_TRACK_IX:
		.db		LOW(tune_theme)
		.db		HIGH(tune_theme)
;-----------End Track Index Table--------
