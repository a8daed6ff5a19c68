# tallyfox: type=603 total=5 code=4 comment=3 mixed=2 blank=0
typeset -i n=$#
print "args: $n" # how many
tar cf /tmp/backup.tar ${HOME#/}
exit 0	# done
