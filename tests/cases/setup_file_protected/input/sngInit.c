/* A one-note song whose headers give no names. */
; notes that happen to be called sngInit.c
.TRACK
.CHANNEL 1
d
