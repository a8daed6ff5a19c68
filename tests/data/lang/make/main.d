# tallyfox: type=1202 total=6 code=5 comment=1 mixed=0 blank=0
build/main.o: src/main.c src/util.h \
 include/config.h \
 /usr/include/stdio.h
src/util.h:
include/config.h:
