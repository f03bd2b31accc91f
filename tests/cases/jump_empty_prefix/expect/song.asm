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
tune_Channel001:
		.db		$f0
		.db		LOW(tune_Channel000)
		.db		HIGH(tune_Channel000)
		.db		$10
		.db		$30
		.db		$ef
		.db		LOW(tune_)
		.db		HIGH(tune_)
		.db		$ff

tune_PITCH_IX:		=		$0000
tune_FREQ_IX:		=		$0000
tune_MODU_IX:		=		$0000
tune_DRUM_TAB:		=		$0000
tune_TEMPO:			=		$0000
tune_WAVE_BASE:		=		$0000
tune_N_WAVES:		=		0

;--------Begin Track000--------
tune_Track000:
		.db		$01
		.db		LOW(tune_Channel001)
		.db		HIGH(tune_Channel001)
;--------End Track000--------

;-----------Track Index Table------------
tune_TRACK_IX:
		.db		LOW(tune_Track000)
		.db		HIGH(tune_Track000)
;-----------End Track Index Table--------
