// tallyfox: type=901 total=5 code=2 comment=2 mixed=0 blank=1 mode=247
s = "open
// inside the string

end";
