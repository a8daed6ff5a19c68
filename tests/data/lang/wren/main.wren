// tallyfox: type=521 total=7 code=4 comment=4 mixed=1 blank=0
System.print("a \"b\"") // greet
var s = """
  // text
  """
/* e */
/* outer /* inner */ still comment */
