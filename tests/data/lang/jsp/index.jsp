<%-- tallyfox: type=307 total=9 code=5 comment=5 mixed=1 blank=0 --%>
<%@ page contentType="text/html" %>
<html>
<!-- An HTML comment
     over two lines -->
<a href="http://example.com/<!--x-->">link</a>
<% int n = 3; /* Java comment */ %>
<%-- JSP comment --%>
</html>
