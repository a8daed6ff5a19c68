// tallyfox: type=2408 total=7 code=4 comment=4 mixed=1 blank=0
var speed = 4;
/* Block
   comment */
x += speed; // move
show_debug_message("not // a comment \"x\"");
var s = 'single // quoted';
