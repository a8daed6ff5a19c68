:: tallyfox: type=711 total=6 code=5 comment=2 mixed=1 blank=0
|=  n=@ud
^-  @ud  :: the result
=/  t  "a \"b\""
=/  c  'it\'s'
(add n 1)
