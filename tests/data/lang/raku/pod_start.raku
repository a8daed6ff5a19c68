# tallyfox: type=505 total=6 code=2 comment=4 mixed=0 blank=0
my $s = q{=begin pod};
=begin pod
text =end pod is not the end
=end pod
say $s;
