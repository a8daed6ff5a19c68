// tallyfox: type=2611 total=5 code=2 comment=4 mixed=1 blank=0
shader_type canvas_item;
/* Block
   comment */
uniform float speed = 1.0; // waves
