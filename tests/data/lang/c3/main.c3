// tallyfox: type=716 total=7 code=4 comment=4 mixed=1 blank=0
module hello;
<* doc comment *>
fn void main() { io::printn("a \"b\""); } // greet
char c = 'x';
String s = `raw // x`;
/* e */
