% tallyfox: type=2301 total=10 code=6 comment=2 mixed=0 blank=2
:- module(family, [grandparent/2]).

% Facts
parent(tom, bob).
parent(bob, ann).

grandparent(X, Z) :-
    parent(X, Y),
    parent(Y, Z).
