# tallyfox: type=504 total=36 code=10 comment=25 mixed=1 blank=2
use strict;
use warnings;

my @list = (1, 2, 3);
for my $i (0 .. $#list) {
    print "Item $i: $list[$i] # not a comment\n"; # print it
}
my $s = 'It\'s #1';

=pod

The documentation.

=cut
=head1 NAME
=cut
=head2 DESCRIPTION
=cut
=head3 Details
=cut
=head4 More
=cut
=over 4
=cut
=item one
=cut
=begin html
=cut
=for comment
=cut
=encoding utf8
=cut
my $h = header(); my $x=header();
my $log = `git log --pretty=format:%h`;
print "done\n";
