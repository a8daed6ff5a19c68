-- tallyfox: type=1012 total=6 code=3 comment=4 mixed=1 blank=0
/- Block comment
   over lines -/
def greet (name : String) : String :=
  s!"Hello, {name} -- not a comment \"x\"" -- greet
def q : Char := '\''
