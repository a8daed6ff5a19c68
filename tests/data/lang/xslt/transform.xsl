<!-- tallyfox: type=2005 total=6 code=3 comment=4 mixed=1 blank=0 -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- Templates
       below -->
  <xsl:template match="/"><![CDATA[<!-- kept -->]]></xsl:template> <!-- root -->
</xsl:stylesheet>
