% tallyfox: type=1103 total=78 code=5 comment=74 mixed=1 blank=0
function x = solve(A, b)
%{
Block comment
%}
x = A \ b; % solve
s = "percent % inside";
t = A';
fprintf("%d\n", numel(x));
% comment
%	comment
%0comment
%1comment
%2comment
%3comment
%4comment
%5comment
%6comment
%7comment
%8comment
%9comment
%!comment
%"comment
%#comment
%$comment
%%comment
%&comment
%'comment
%(comment
%)comment
%*comment
%+comment
%,comment
%-comment
%.comment
%/comment
%:comment
%;comment
%<comment
%=comment
%>comment
%?comment
%@comment
%[comment
%\comment
%]comment
%^comment
%_comment
%`comment
%|comment
%}comment
%~comment
%acomment
%Bcomment
%ccomment
%Dcomment
%ecomment
%Fcomment
%gcomment
%Hcomment
%icomment
%Jcomment
%kcomment
%Lcomment
%mcomment
%Ncomment
%ocomment
%Pcomment
%qcomment
%Rcomment
%scomment
%Tcomment
%ucomment
%Vcomment
%wcomment
%Xcomment
%ycomment
%Zcomment
