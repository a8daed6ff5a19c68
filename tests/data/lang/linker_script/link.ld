/* tallyfox: type=1223 total=6 code=5 comment=2 mixed=1 blank=0 */
SECTIONS
{
  .text : { *(.text) } /* code */
  INCLUDE "more.ld"
}
