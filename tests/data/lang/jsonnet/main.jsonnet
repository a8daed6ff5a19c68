// tallyfox: type=1312 total=11 code=8 comment=5 mixed=2 blank=0
/* Block
   comment */
{
  name: "demo", // the name
  port: 8080, # the port
  note: 'it\'s // fine',
  text: |||
    # inside a text block
  |||,
}
