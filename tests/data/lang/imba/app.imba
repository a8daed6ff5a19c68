# tallyfox: type=416 total=11 code=5 comment=6 mixed=1 blank=1
tag app-root
	#	tabbed comment
  css color: red # style
  <self> "Hello \"you\""
  let s = 'it\'s'
  let t = `x #{y}`
###
block
###

