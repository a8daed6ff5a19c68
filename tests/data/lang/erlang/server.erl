% tallyfox: type=1004 total=14 code=9 comment=4 mixed=1 blank=2
-module(server).
-export([start/0]).

%% Starts the server.
start() -> % entry
    io:format("Hello % not a comment ~p~n", ["x\"y"]),
    ok.

%% Character literals: $" and $% are neither a string nor a comment.
quote([$" | T]) -> [$% | T];
quote(C) when C =:= $"; C =:= $% -> {$", $%};
quote(X) -> {lists:member($", X), lists:member($%, X), lists:delete(X,$"), <<$" ,$%>>}.
tag() -> {$%, <<$%>>}.
