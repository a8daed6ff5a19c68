# tallyfox: type=1505 total=4 code=3 comment=2 mixed=1 blank=0
@0xdbb9ad1f14bf0b36;
struct Person { name @0 :Text; } # a person
const note :Text = "not # a comment \"x\"";
