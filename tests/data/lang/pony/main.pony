// tallyfox: type=712 total=11 code=7 comment=5 mixed=1 blank=0
actor Main
  """
  Docstring // text
  """
  new create(env: Env) =>
    env.out.print("a \"b\"") // c
    let c: U8 = 'x'
    /* block
    */
/* outer /* inner */ still comment */
