// tallyfox: type=2107 total=6 code=3 comment=4 mixed=1 blank=0
MATCH (p:Person {name: 'it\'s // fine'})
/* Block
   comment */
RETURN p.name // the name
MATCH (n) WHERE n.note = "not // a comment" RETURN n
