## tallyfox: type=1918 total=6 code=1 comment=5 mixed=0 blank=0
<h1>${title}</h1>
<%doc>
  Block comment
</%doc>
<!-- HTML comment -->
