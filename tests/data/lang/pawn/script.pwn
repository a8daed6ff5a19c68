// tallyfox: type=2414 total=6 code=3 comment=4 mixed=1 blank=0
#include <a_samp>
/* Block
   comment */
main() { print("Hello // not \"x\""); } // entry
new c = '\'';
