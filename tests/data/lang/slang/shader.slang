// tallyfox: type=2612 total=4 code=2 comment=3 mixed=1 blank=0
float4 main() : SV_Target { return 0; } // main
static const char* s = "a \"b\"";
/* e */
