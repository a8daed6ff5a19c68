# tallyfox: type=908 total=6 code=3 comment=4 mixed=1 blank=0
// also
print "a \"b\"" # greet
s = 'x # y'
t = """z // w"""
/* e */
