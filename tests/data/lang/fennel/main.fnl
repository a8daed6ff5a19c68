; tallyfox: type=513 total=4 code=2 comment=3 mixed=1 blank=0
(local greeting "Hello ; world \"quoted\"")
(fn greet [name] (.. greeting name)) ; join
;; doc comment
