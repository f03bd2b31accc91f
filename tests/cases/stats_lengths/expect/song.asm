Channel000:
		.db		$f1
		.db		$ff
lead:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
lead_loop:
		.db		$e3
		.db		$04
		.db		$10
		.db		$18
		.db		$30
		.db		$18
		.db		$50
		.db		$18
		.db		$60
		.db		$18
		.db		$80
		.db		$18
		.db		$a0
		.db		$18
		.db		$c0
		.db		$18
		.db		$d8
		.db		$10
		.db		$18
		.db		$d9
		.db		$e4
		.db		$e3
		.db		$02
		.db		$10
		.db		$30
		.db		$50
		.db		$30
		.db		$80
		.db		$30
		.db		$e4
		.db		$00
		.db		$18
		.db		$00
		.db		$0c
		.db		$00
		.db		$0c
		.db		$ef
		.db		LOW(lead_loop)
		.db		HIGH(lead_loop)
		.db		$ff
bass:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
bass_loop:
		.db		$e3
		.db		$08
		.db		$d2
		.db		$10
		.db		$30
		.db		$80
		.db		$30
		.db		$10
		.db		$30
		.db		$80
		.db		$30
		.db		$e4
		.db		$ef
		.db		LOW(bass_loop)
		.db		HIGH(bass_loop)
		.db		$ff
pad:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
pad_loop:
		.db		$e3
		.db		$02
		.db		$d3
		.db		$10
		.db		$c0
		.db		$50
		.db		$c0
		.db		$80
		.db		$c0
		.db		$50
		.db		$c0
		.db		$e4
		.db		$ef
		.db		LOW(pad_loop)
		.db		HIGH(pad_loop)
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
end_lead:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$10
		.db		$60
		.db		$50
		.db		$60
		.db		$80
		.db		$c0
		.db		$ff
end_bass:
		.db		$f0
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
		.db		$e3
		.db		$02
		.db		$d2
		.db		$10
		.db		$30
		.db		$80
		.db		$30
		.db		$e4
		.db		$10
		.db		$c0
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Theme--------
Theme:
		.db		$07
		.db		LOW(lead)
		.db		HIGH(lead)
		.db		LOW(bass)
		.db		HIGH(bass)
		.db		LOW(pad)
		.db		HIGH(pad)
;--------End Theme--------

;--------Begin Ending--------
Ending:
		.db		$03
		.db		LOW(end_lead)
		.db		HIGH(end_lead)
		.db		LOW(end_bass)
		.db		HIGH(end_bass)
;--------End Ending--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Theme)
		.db		HIGH(Theme)
		.db		LOW(Ending)
		.db		HIGH(Ending)
;-----------End Track Index Table--------
