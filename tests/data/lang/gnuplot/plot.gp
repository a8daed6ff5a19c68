# tallyfox: type=1110 total=5 code=4 comment=2 mixed=1 blank=0
set terminal png
set output "plot # 1.png" # file name
set title 'it''s \n fine'
plot sin(x) title "sine \"x\""
