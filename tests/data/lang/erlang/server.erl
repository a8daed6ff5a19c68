% tallyfox: type=1004 total=8 code=5 comment=3 mixed=1 blank=1
-module(server).
-export([start/0]).

%% Starts the server.
start() -> % entry
    io:format("Hello % not a comment ~p~n", ["x\"y"]),
    ok.
