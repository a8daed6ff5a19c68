// tallyfox: type=2114 total=4 code=2 comment=3 mixed=1 blank=0
import python
from Call c where c.toString() = "a \"b\"" select c // all
/* e */
