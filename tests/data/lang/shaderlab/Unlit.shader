// tallyfox: type=2607 total=6 code=3 comment=4 mixed=1 blank=0
Shader "Demo/Unlit // not \"x\"" {
  /* Block
     comment */
  SubShader { Pass { } } // one pass
}
