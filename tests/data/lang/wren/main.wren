// tallyfox: type=521 total=6 code=4 comment=3 mixed=1 blank=0
System.print("a \"b\"") // greet
var s = """
  // text
  """
/* e */
