<%-- tallyfox: type=905 total=8 code=4 comment=4 mixed=0 blank=0 --%>
<%@ Page Language="C#" AutoEventWireup="true" %>
<html>
<%-- Server comment
     over lines --%>
<!-- client comment -->
<a href="<!-- not a comment -->">x</a>
</html>
