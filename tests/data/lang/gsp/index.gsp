<%-- tallyfox: type=312 total=7 code=5 comment=3 mixed=1 blank=0 --%>
<html>
%{-- a Groovy comment --}%
<body class="main"> <!-- note -->
<g:if test="${x}">hi</g:if>
</body>
</html>
