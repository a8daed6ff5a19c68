# tallyfox: type=504 total=8 code=4 comment=4 mixed=0 blank=0
my $s = "a=b";
$s =~ s/=item//;
my $re = qr/^=head1/;
=pod
text =cut is not the end
=cut
print $s;
