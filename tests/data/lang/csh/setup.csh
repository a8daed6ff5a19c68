# tallyfox: type=604 total=5 code=4 comment=3 mixed=2 blank=0
setenv PATH /usr/local/bin:$PATH # put local first
set argc = $#argv
alias ll 'ls -l'
echo done	# finished
