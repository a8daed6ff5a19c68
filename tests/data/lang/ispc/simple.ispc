// tallyfox: type=2608 total=6 code=3 comment=4 mixed=1 blank=0
/* Block
   comment */
export void add(uniform float a[], uniform int n) { } // add
static const uniform int8 q = '\'';
print("not // a comment \"x\"");
