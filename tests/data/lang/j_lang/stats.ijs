NB. tallyfox: type=1111 total=4 code=3 comment=2 mixed=1 blank=0
mean =: +/ % # NB. average
msg =: 'NB. not a comment'
echo mean 1 2 3
