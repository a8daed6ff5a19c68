;;; tallyfox: type=1009 total=5 code=4 comment=2 mixed=1 blank=0
(setq inhibit-startup-screen t)
(setq user-full-name "Jane; Doe") ; me
(setq q ?\")
(message "say \"hi\"")
