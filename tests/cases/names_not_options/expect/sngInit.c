/*----------------------------------------------------------------*/
/*  sngInit.c - written by sonabrix, an MML compiler for PC Engine*/
/*  music. It hands the song compiled with it to the sound driver.*/
/*  You may use, change and ship this file freely in your program.*/
/*----------------------------------------------------------------*/
/*  sonabrix (c) 2026 the sonabrix developers, MIT licence.       */
/*----------------------------------------------------------------*/
/*  Terms: what sonabrix writes (this file and the song pages) is */
/*  yours. No licence applies to it and no credit is required.    */
/*  The compiler itself is free software under the MIT licence;   */
/*  see its LICENSE file. It comes with no warranty of any kind.  */
/*  Compile the song again rather than editing this file by hand. */
/*----------------------------------------------------------------*/
/*  Call sngInit() once before the first song is played.          */
/*  Happy music making!                                           */
/*----------------------------------------------------------------*/


sngInit()
{
#asm
;-----------------
; set bank values 
;
	lda 	#$03
	sta	<_dh
	lda	#BANK(_sngBank1)
	sta	<_al
	stz	<_ah
	jsr	psg_bios

;--------------------------------
; set track index table location 
;
	lda    #$04
	sta    <_dh
	lda	#LOW(TRACK_IX)
	sta	<_al
	lda	#HIGH(TRACK_IX)
	sta	<_ah
	jsr	psg_bios

#endasm
}
/*---------------------------------*/
/* includes for song data          */
/*---------------------------------*/

#asm
    .data
    .bank   9
    .org    $8000
_sngBank1:
    .include  "./-vx.asm"
    .code

#endasm
