! tallyfox: type=520 total=7 code=4 comment=5 mixed=2 blank=0
!	tab
#! old style
USING: io ;
: hello ( -- ) "a \"b\"" print ; ! greet
: bye ( -- )	! tab
    "x ! y" print ;
