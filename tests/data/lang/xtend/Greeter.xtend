// tallyfox: type=311 total=9 code=7 comment=3 mixed=1 blank=0
class Greeter {
  def greet(String name) '''
    Hello «name» // inside a template
  '''
  val s = "a \"b\"" // c
  val t = 'it\'s'
  /* done */
}
