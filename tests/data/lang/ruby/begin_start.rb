# tallyfox: type=503 total=6 code=2 comment=4 mixed=0 blank=0
s = %w(=begin =end)
=begin
text =end is not the end
=end
puts s
