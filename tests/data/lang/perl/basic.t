# tallyfox: type=504 total=8 code=5 comment=2 mixed=0 blank=1
use strict;
use warnings;
use Test::More;

# the sum
is(1 + 1, 2, 'adds');
done_testing;
