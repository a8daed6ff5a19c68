// tallyfox: type=2606 total=4 code=1 comment=4 mixed=1 blank=0
/* Block
   comment */
@fragment fn main() -> @location(0) vec4<f32> { return vec4(1.0); } // red
