# tallyfox: type=1326 total=5 code=4 comment=2 mixed=1 blank=0
package authz
default allow := false # deny
msg := "a \"b\""
re := `^\d+$`
