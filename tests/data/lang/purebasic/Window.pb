; tallyfox: type=106 total=10 code=7 comment=3 mixed=1 blank=1
EnableExplicit

Define title.s = "Main; window" ; the title
Define key.c = 'A'
Define sep.c = ';'
; event loop
Repeat
  Event = WaitWindowEvent()
Until Event = #PB_Event_CloseWindow
