; tallyfox: type=525 total=6 code=4 comment=2 mixed=0 blank=0
REBOL [
    Title: "Hello"
]
; greet
print "Hello, world"
