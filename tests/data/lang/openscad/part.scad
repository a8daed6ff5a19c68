// tallyfox: type=2701 total=4 code=2 comment=3 mixed=1 blank=0
cube([10, 10, 10]); // box
echo("a \"b\"");
/* e */
