// tallyfox: type=302 total=10 code=6 comment=4 mixed=1 blank=1
package demo

/* Entry point
   of the program */
fun main() {
    val raw = """C:\temp "quoted" // not a comment"""
    val ch = '\'' // a quote
    println("Hello, ${'$'}name /* no comment */")
}
