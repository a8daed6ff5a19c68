; tallyfox: type=801 total=7 code=3 comment=3 mixed=0 blank=1
; entry point
start:
    mov ax, 1   ; trailing comment is still code
    ;indented comment

    ret
