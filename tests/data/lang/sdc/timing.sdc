# tallyfox: type=2205 total=4 code=3 comment=3 mixed=2 blank=0
create_clock -period 10 [get_ports clk] ;# 100 MHz
set_input_delay 2 -clock clk [all_inputs] ; # spaced
set_false_path -from [get_ports "rst # n \"x\""]
