// tallyfox: type=1503 total=7 code=4 comment=4 mixed=1 blank=0
/* Block
   comment */
namespace java demo
struct Person { 1: string name } # hash comment
const string NOTE = "not // a comment"
const string ALT = 'single # quoted'
