// tallyfox: type=303 total=9 code=6 comment=4 mixed=1 blank=0
object Main extends App {
  /* A block comment
     over two lines */
  val path = """C:\dir\ "raw" // text"""
  val c = 'x' // a char
  val sym = 'foo
  println(s"Hello, $path /* not a comment */")
}
