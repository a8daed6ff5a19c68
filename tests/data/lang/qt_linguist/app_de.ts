<!-- tallyfox: type=1518 total=7 code=5 comment=2 mixed=0 blank=0 -->
<TS version="2.1" language="de">
<context><name>Main</name>
  <message><source><![CDATA[a <!-- b]]></source><translation>x</translation></message>
  <!-- obsolete -->
</context>
</TS>
