; tallyfox: type=802 total=11 code=8 comment=3 mixed=1 blank=1
section .data
msg db "Hello; world", 10 ; the message
sem db ';'
bq  db `tab\t;`

section .text
global _start
_start:
    ; write(1, msg, len)
    mov eax, 4
