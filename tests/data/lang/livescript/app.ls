# tallyfox: type=423 total=10 code=7 comment=4 mixed=1 blank=0
f = (x) -> x + 1 # inc
s = "a \"b\""
t = 'c # d'
u = """
  e # f
  """
v = '''g'''
/* block
*/
