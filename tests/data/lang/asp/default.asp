<!-- tallyfox: type=1917 total=5 code=2 comment=3 mixed=0 blank=0 -->
<%@ Language="VBScript" %>
<% Response.Write "Hello" %>
<!-- client
     comment -->
