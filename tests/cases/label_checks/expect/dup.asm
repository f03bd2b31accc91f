Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$10
		.db		$30
		.db		$ff
Channel001:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel002:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$30
		.db		$30
		.db		$ff
WAVE_TAB:
bass:					;0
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
;----- end bass ----
;-----end WAVE_TAB -----


PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		bass
		.db		LOW(bass)
		.db		HIGH(bass)
N_WAVES:			=		1

;--------Begin Song--------
Song:
		.db		$01
		.db		LOW(bass)
		.db		HIGH(bass)
;--------End Song--------

;--------Begin Song--------
Song:
		.db		$01
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
;--------End Song--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Song)
		.db		HIGH(Song)
		.db		LOW(Song)
		.db		HIGH(Song)
;-----------End Track Index Table--------
