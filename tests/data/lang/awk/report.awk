# tallyfox: type=608 total=5 code=4 comment=2 mixed=1 blank=0
BEGIN { FS = "," }
{ total += $3 } # add the third field
{ print "# not a comment", $1 }
END { printf "total: %d \"units\"\n", total }
