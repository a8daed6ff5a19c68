// tallyfox: type=1516 total=5 code=3 comment=3 mixed=1 blank=0
#include <core.p4>
header eth_t { bit<48> dst; } // ethernet
@name("a \"b\"") action drop() { }
/* e */
