// tallyfox: type=1017 total=7 code=4 comment=4 mixed=1 blank=0
module hello
import StdEnv
Start = "a \"b\"" // c
c = 'x'
/* e */
/* outer /* inner */ still comment */
