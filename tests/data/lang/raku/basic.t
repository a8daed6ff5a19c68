# tallyfox: type=505 total=8 code=5 comment=2 mixed=0 blank=1
use v6;
use Test;

# the sum
is 1 + 1, 2, 'adds';
is-deeply [1, 2], [1, 2], 'lists';
done-testing;
