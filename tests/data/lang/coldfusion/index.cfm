<!--- tallyfox: type=1919 total=6 code=2 comment=4 mixed=0 blank=0 --->
<cfset greeting = "Hello <!--- not a comment --->">
<!--- CFML
      comment --->
<!-- HTML comment -->
<cfoutput>#greeting#</cfoutput>
