// tallyfox: type=1025 total=4 code=2 comment=3 mixed=1 blank=0
fun main() println("a \"b\"") // greet
val c = 'x'
/* e */
