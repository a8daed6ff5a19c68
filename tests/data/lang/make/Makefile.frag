# tallyfox: type=1202 total=4 code=2 comment=3 mixed=1 blank=0
# A fragment that the generated Makefile includes.
$(builddir)/phar.php: $(srcdir)/phar/*.inc
	$(PHP) build.php > $@ # not a shader
