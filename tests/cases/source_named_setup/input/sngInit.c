/* One named track with a single channel of three notes. */
; a small song
.TRACK 0 tune
.CHANNEL 1 lead
 o4 c4 e8 g8
