# tallyfox: type=508 total=8 code=6 comment=3 mixed=2 blank=1
package require Tcl 8.6

set x 1 ;# inline comment
set y 2 ; # spaced
set s "a ;# inside \"quotes\""
puts "x=$x y=$y"
set url http://example.com/#anchor
