# tallyfox: type=609 total=5 code=3 comment=2 mixed=0 blank=0
s/#.*$//
/^$/d
# strip trailing blanks
s/[ 	]*$//
