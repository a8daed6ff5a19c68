// tallyfox: type=707 total=10 code=6 comment=4 mixed=1 blank=1
module main

/* Entry
   point */
fn main() {
	name := 'V // lang'
	c := `a` // a rune
	println("Hello, \"${name}\" /* no */")
}
