// tallyfox: type=715 total=5 code=4 comment=2 mixed=1 blank=0
use fmt;
export fn main() void = fmt::println("a \"b\"")!; // greet
let s = `raw // text`;
let c = 'x';
