Channel000:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel001:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$10
		.db		$30
		.db		$ff
Channel002:
		.db		$f0
		.db		LOW(Channel000)
		.db		HIGH(Channel000)
		.db		$30
		.db		$30
		.db		$ff
Channel003:
		.db		$dc
		.db		$14
		.db		$f1
		.db		$ff
lead:
		.db		$f0
		.db		LOW(Channel003)
		.db		HIGH(Channel003)
		.db		$50
		.db		$18
		.db		$ff
Channel004:
		.db		$60
		.db		$30
		.db		$f1
		.db		$ff
Channel006:
		.db		$d4
		.db		$dd
		.db		$ff
		.db		$d0
		.db		$00
		.db		$dc
		.db		$08
		.db		$f1
Channel007:
		.db		$f0
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
		.db		$ff
Channel008:
		.db		$f0
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
		.db		$ff
Channel009:
		.db		$f0
		.db		LOW(Channel006)
		.db		HIGH(Channel006)
		.db		$80
		.db		$30
		.db		$ff

PITCH_IX:		=		$0000
FREQ_IX:		=		$0000
MODU_IX:		=		$0000
DRUM_TAB:		=		$0000
TEMPO:			=		$0000
WAVE_BASE:		=		$0000
N_WAVES:		=		0

;--------Begin Order--------
Order:
		.db		$05
		.db		LOW(Channel002)
		.db		HIGH(Channel002)
		.db		LOW(Channel001)
		.db		HIGH(Channel001)
;--------End Order--------

;--------Begin Setup--------
Setup:
		.db		$02
		.db		LOW(lead)
		.db		HIGH(lead)
;--------End Setup--------

;--------Begin Only0--------
Only0:
		.db		$00
;--------End Only0--------

;--------Begin Empty--------
Empty:
		.db		$00
;--------End Empty--------

;--------Begin Fx--------
Fx:
		.db		$a9
		.db		LOW(Channel008)
		.db		HIGH(Channel008)
		.db		LOW(Channel009)
		.db		HIGH(Channel009)
		.db		LOW(Channel007)
		.db		HIGH(Channel007)
;--------End Fx--------

;-----------Track Index Table------------
TRACK_IX:
		.db		LOW(Order)
		.db		HIGH(Order)
		.db		LOW(Setup)
		.db		HIGH(Setup)
		.db		LOW(Only0)
		.db		HIGH(Only0)
		.db		LOW(Empty)
		.db		HIGH(Empty)
		.db		LOW(Fx)
		.db		HIGH(Fx)
;-----------End Track Index Table--------
