{{/* tallyfox: type=1914 total=6 code=3 comment=3 mixed=0 blank=0 */}}
{{- define "demo.name" -}}
{{- /* trimmed comment */ -}}
{{ .Chart.Name }}
{{- end }}
<!-- HTML comment -->
