% tallyfox: type=2306 total=6 code=3 comment=4 mixed=1 blank=0
var 1..10: x;
/* Block
   comment */
constraint x > 3; % lower bound
output ["x = \(x) % not a comment \"q\""];
