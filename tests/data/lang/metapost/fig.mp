% tallyfox: type=2704 total=3 code=2 comment=2 mixed=1 blank=0
draw (0,0)--(1,1); % line
label("x %", origin);
