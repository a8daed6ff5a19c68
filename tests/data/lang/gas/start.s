# tallyfox: type=803 total=66 code=15 comment=56 mixed=5 blank=0
    .text
    .globl _start
    .type _start, @function
/* Entry point
   of the program */
_start:
    movl $1, %eax # exit
    mov r0, #1 @ ARM style comment
    ldr r1, =msg	@	tabbed
#	tab comment
    nop // C++ style
msg: .ascii "hash # in string \"x\""
#include "defs.h"
#0 comment at the start of a line
#1 comment at the start of a line
#2 comment at the start of a line
#3 comment at the start of a line
#4 comment at the start of a line
#5 comment at the start of a line
#6 comment at the start of a line
#7 comment at the start of a line
#8 comment at the start of a line
#9 comment at the start of a line
#! comment at the start of a line
#" comment at the start of a line
## comment at the start of a line
#$ comment at the start of a line
#% comment at the start of a line
#& comment at the start of a line
#' comment at the start of a line
#( comment at the start of a line
#) comment at the start of a line
#* comment at the start of a line
#+ comment at the start of a line
#, comment at the start of a line
#- comment at the start of a line
#. comment at the start of a line
#/ comment at the start of a line
#: comment at the start of a line
#; comment at the start of a line
#< comment at the start of a line
#= comment at the start of a line
#> comment at the start of a line
#? comment at the start of a line
#@ comment at the start of a line
#[ comment at the start of a line
#\ comment at the start of a line
#] comment at the start of a line
#^ comment at the start of a line
#_ comment at the start of a line
#` comment at the start of a line
#{ comment at the start of a line
#| comment at the start of a line
#} comment at the start of a line
#~ comment at the start of a line
#
#define EXIT 1
@@@@ ARM banner
@
| m68k comment
! SPARC comment
; PA-RISC comment
    ldr r0, [r1, #-4]
    mov r0, #0x10 | 1
    movl $2, %ebx #	tab after an instruction
