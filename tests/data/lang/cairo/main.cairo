// tallyfox: type=2503 total=7 code=4 comment=4 mixed=1 blank=0
# Cairo 0 comment
#	tab
#[derive(Drop)]
struct A { x: felt252 } // a
fn f() -> ByteArray { "a \"b\"" }
const C: felt252 = 'x';
