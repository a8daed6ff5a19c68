# tallyfox: type=616 total=4 code=3 comment=3 mixed=2 blank=0
echo "a \"#b\"" # greet
echo 'x # y'
put x	# tab
