// tallyfox: type=712 total=10 code=7 comment=4 mixed=1 blank=0
actor Main
  """
  Docstring // text
  """
  new create(env: Env) =>
    env.out.print("a \"b\"") // c
    let c: U8 = 'x'
    /* block
    */
