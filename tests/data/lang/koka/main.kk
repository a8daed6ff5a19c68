// tallyfox: type=1025 total=5 code=2 comment=4 mixed=1 blank=0
fun main() println("a \"b\"") // greet
val c = 'x'
/* e */
/* outer /* inner */ still comment */
