// tallyfox: type=302 total=4 code=2 comment=3 mixed=1 blank=0
/* outer /* inner */ still comment */
val x = 1 /* a /* b */ c */
fun main() = println(x)
