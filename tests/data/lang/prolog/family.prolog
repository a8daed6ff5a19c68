% tallyfox: type=2301 total=11 code=7 comment=4 mixed=1 blank=1
:- module(family, [parent/2]).

/* Facts
   and rules */
parent(tom, bob).
parent(bob, ann). % bob is ann's parent
quote(X) :- X = 'it\'s % fine'.
space(C) :- C = 0' .
percent(C) :- C = 0'%.
text("say \"hi\" % no").
