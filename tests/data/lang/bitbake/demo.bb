# tallyfox: type=1217 total=5 code=3 comment=2 mixed=0 blank=0
SUMMARY = "Demo # recipe"
LICENSE = "MIT"
# Fetch the sources
SRC_URI = "git://example.com/demo.git;branch=main"
