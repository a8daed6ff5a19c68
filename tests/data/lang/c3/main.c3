// tallyfox: type=716 total=8 code=4 comment=5 mixed=1 blank=0
module hello;
<* doc comment *>
fn void main() { io::printn("a \"b\""); } // greet
char c = 'x';
String s = `raw // x`;
/* e */
/* outer /* inner */ still comment */
