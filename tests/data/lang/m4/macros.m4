dnl tallyfox: type=1210 total=8 code=6 comment=6 mixed=4 blank=0
define(`GREETING', `Hello')dnl
# comment
GREETING dnl says hello
divert(-1)
undefine(`X')	dnl tab
changequote([, ]) # new quotes
define([Y], [y])	# tab hash
