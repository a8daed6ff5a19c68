<#-- tallyfox: type=1913 total=5 code=1 comment=4 mixed=0 blank=0 -->
<h1>${title}</h1>
<#-- Block
     comment -->
<!-- HTML comment -->
