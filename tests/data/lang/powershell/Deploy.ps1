# tallyfox: type=606 total=17 code=11 comment=6 mixed=1 blank=1
param([string]$Target = "prod")

<#
.SYNOPSIS
  Deploys the site.
#>
$url = "https://example.com/#top" # the site
$esc = "Tab:`t quote:`" # still a string"
$lit = 'It''s # fine'
$here = @"
Here-string with "quotes" and # no comment
"@
$lit2 = @'
Literal 'here' # string
'@
Write-Output "$Target $url"
