// tallyfox: type=701 total=12 code=7 comment=4 mixed=1 blank=2
package main

import "fmt"

/* main prints
   a greeting. */
func main() {
	raw := `C:\path // not a comment`
	r := '\'' // a rune
	fmt.Println("Hello, \"world\" /* no */", raw, r)
}
