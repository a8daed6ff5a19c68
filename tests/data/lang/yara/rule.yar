// tallyfox: type=1331 total=6 code=4 comment=3 mixed=1 blank=0
rule demo {
  strings: $a = "a \"b\"" // a
  /* e */
  condition: $a
}
