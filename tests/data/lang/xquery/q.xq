(: tallyfox: type=2111 total=3 code=2 comment=2 mixed=1 blank=0 :)
let $a := "x (: y :)" (: c :)
return 'z'
