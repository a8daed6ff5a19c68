% tallyfox: type=1103 total=14 code=6 comment=9 mixed=1 blank=0
function x = solve(A, b)
%SOLVE Solves A*x = b.
%   x = SOLVE(A, b) uses the backslash operator.
%
%   See also MLDIVIDE.
x = A \ b; % solve
s = "percent % inside";
t = A';
fprintf("%d\n", numel(x));
%{
disabled = true;
%}
%% Cell title
