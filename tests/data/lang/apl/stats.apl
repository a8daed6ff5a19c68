⍝ tallyfox: type=1112 total=4 code=3 comment=2 mixed=1 blank=0
avg←{(+/⍵)÷≢⍵} ⍝ average
msg←'⍝ not a comment'
avg 1 2 3
