# tallyfox: type=1329 total=4 code=2 comment=3 mixed=1 blank=0
require "fileinto";
if header :contains "subject" "a \"b\"" { fileinto "x"; } # rule
/* e */
