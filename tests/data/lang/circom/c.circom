// tallyfox: type=2504 total=5 code=3 comment=3 mixed=1 blank=0
pragma circom 2.0.0;
template A() { signal input a; } // a
include "lib\"s.circom";
/* e */
