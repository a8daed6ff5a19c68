// tallyfox: type=901 total=5 code=3 comment=1 mixed=0 blank=1
s = "open
// inside the string

end";
