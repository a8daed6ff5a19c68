; tallyfox: type=802 total=15 code=9 comment=7 mixed=2 blank=1
section .data
msg db "Hello; world", 10 ; the message
sem db ';'
bq  db `tab\t;`

section .text
global _start
_start:
    ; write(1, msg, len)
    mov eax, 4
// C preprocessor comment
/* block
   comment */
    mov eax, 1 // trailing
