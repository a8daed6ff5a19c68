// tallyfox: type=523 total=5 code=2 comment=4 mixed=1 blank=0
# also
"a \"b\"" println // greet
s := """x # y"""
/* e */
