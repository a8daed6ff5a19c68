// tallyfox: type=1017 total=6 code=4 comment=3 mixed=1 blank=0
module hello
import StdEnv
Start = "a \"b\"" // c
c = 'x'
/* e */
