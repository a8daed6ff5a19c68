# tallyfox: type=803 total=14 code=10 comment=8 mixed=4 blank=0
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
