// tallyfox: type=410 total=4 code=2 comment=3 mixed=1 blank=0
/* outer /* inner */ still comment */
var x = 1; /* a /* b */ c */
void main() => print(x);
