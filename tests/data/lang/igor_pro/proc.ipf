// tallyfox: type=1114 total=4 code=3 comment=2 mixed=1 blank=0
Function Hello()
  Print "a \"b\"" // c
End
