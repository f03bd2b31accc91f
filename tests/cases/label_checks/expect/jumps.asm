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
tune_Channel011:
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
		.db		LOW(tune_Channel011)
		.db		HIGH(tune_Channel011)
		.db		$10
		.db		$30
		.db		$30
		.db		$30
		.db		$ef
		.db		LOW(tune_lead)
		.db		HIGH(tune_lead)
		.db		$ff
tune_Channel012:
		.db		$f0
		.db		LOW(tune_Channel011)
		.db		HIGH(tune_Channel011)
		.db		$50
		.db		$30
		.db		$ef
		.db		LOW(tune_nowhere)
		.db		HIGH(tune_nowhere)
tune_my loop:
		.db		$60
		.db		$30
		.db		$ff

tune_PITCH_IX:		=		$0000
tune_FREQ_IX:		=		$0000
tune_MODU_IX:		=		$0000
tune_DRUM_TAB:		=		$0000
tune_TEMPO:			=		$0000
tune_WAVE_BASE:		=		$0000
tune_N_WAVES:		=		0

;--------Begin Jumps--------
tune_Jumps:
		.db		$03
		.db		LOW(tune_lead)
		.db		HIGH(tune_lead)
		.db		LOW(tune_Channel012)
		.db		HIGH(tune_Channel012)
;--------End Jumps--------

;-----------Track Index Table------------
tune_TRACK_IX:
		.db		LOW(tune_Jumps)
		.db		HIGH(tune_Jumps)
;-----------End Track Index Table--------
