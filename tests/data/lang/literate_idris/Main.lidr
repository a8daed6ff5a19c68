-- tallyfox: type=1020 total=81 code=9 comment=74 mixed=3 blank=1
> module Main
> main = putStrLn "a \"b\"" -- greet
> {- block
  -}
  prose
	 prose
0 prose
1 prose
2 prose
3 prose
4 prose
5 prose
6 prose
7 prose
8 prose
9 prose
! prose
" prose
# prose
$ prose
% prose
& prose
' prose
( prose
) prose
* prose
+ prose
, prose
- prose
. prose
/ prose
: prose
; prose
< prose
= prose
? prose
@ prose
[ prose
] prose
^ prose
_ prose
` prose
{ prose
| prose
} prose
~ prose
a prose
B prose
c prose
D prose
e prose
F prose
g prose
H prose
i prose
J prose
k prose
L prose
m prose
N prose
o prose
P prose
q prose
R prose
s prose
T prose
u prose
V prose
w prose
X prose
y prose
Z prose
\section{Code in the LaTeX style}
\begin{code}
greet : String -> String
greet name = "Hello " ++ name -- still code inside the block
\end{code}
After the block, prose again.

> {- outer {- inner -} still comment -}
