// tallyfox: type=2603 total=6 code=3 comment=4 mixed=1 blank=0
cbuffer Globals { float4 tint; };
/* Block
   comment */
float4 main() : SV_Target { return tint; } // pixel shader
#define NAME "not // a comment \"x\""
