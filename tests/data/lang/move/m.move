// tallyfox: type=2506 total=4 code=2 comment=3 mixed=1 blank=0
module 0x1::m { } // m
const S: vector<u8> = b"a \"b\"";
/* e */
