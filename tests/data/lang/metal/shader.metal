// tallyfox: type=2604 total=8 code=5 comment=4 mixed=1 blank=0
#include <metal_stdlib>
/* Block
   comment */
kernel void add(device float* a [[buffer(0)]]) { a[0] += 1; } // add
constant char* kRaw = R"(raw "text" // here)";
constant char* kName = "not // a comment \"x\"";
constant char kQ = '\'';
