* tallyfox: type=1608 total=6 code=4 comment=3 mixed=1 blank=0
REPORT zhello.
DATA lv_text TYPE string VALUE 'Hello " not a comment'. " inline
lv_text = `template "quoted"`.
lv_text = |Hello { lv_text } "x"|.
* full-line comment
