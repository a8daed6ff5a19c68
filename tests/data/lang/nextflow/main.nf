// tallyfox: type=1225 total=11 code=9 comment=3 mixed=1 blank=0
process hello {
  script:
  """
  echo "// not a comment"
  """
  def a = 'x' // a
  def b = "a \"b\""
  def c = '''y'''
  /* e */
}
