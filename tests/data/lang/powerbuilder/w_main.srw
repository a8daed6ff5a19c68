// tallyfox: type=114 total=8 code=4 comment=4 mixed=1 blank=1
forward
string ls_a = "say ~"hi~" // not" // comment
string ls_b = 'it~'s'
/* block
   comment */

end forward
