// tallyfox: type=1108 total=6 code=3 comment=4 mixed=1 blank=0
x = linspace(0, 1, 10);
/* Block
   comment */
y = x .^ 2; // square
disp("not // a comment");
