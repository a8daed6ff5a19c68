// tallyfox: type=1026 total=4 code=2 comment=3 mixed=1 blank=0
def main(): Unit \ IO = println("a \"b\"") // greet
def c(): Char = 'x'
/* e */
