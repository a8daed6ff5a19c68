(: tallyfox: type=2111 total=4 code=2 comment=3 mixed=1 blank=0 :)
let $a := "x (: y :)" (: c :)
return 'z'
(: outer (: inner :) still comment :)
