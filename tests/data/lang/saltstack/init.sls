# tallyfox: type=1322 total=5 code=3 comment=3 mixed=2 blank=1
nginx:
  pkg.installed: [] # install
  service.running:	# run

