# tallyfox: type=1104 total=9 code=4 comment=6 mixed=1 blank=0
function x = solve(A, b)
% MATLAB-style comment
#
x = A \ b; # solve
s = "say \"hi\" # not";
%{
disabled = true;
%}
