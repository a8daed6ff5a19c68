// tallyfox: type=707 total=8 code=5 comment=4 mixed=1 blank=0
#!/usr/bin/env -S v
/* build the
   project */
fn main() {
	name := 'demo'
	println('building ${name}') // go
}
