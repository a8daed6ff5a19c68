# tallyfox: type=403 total=85 code=10 comment=75 mixed=1 blank=1
http = require 'http'

###
Block comment

###
server = http.createServer (req, res) -> # handler
  res.end "Hello #{req.url} # not a comment"
html = """
  <p># inside</p>
"""
sql = '''
  SELECT '#'
'''
label = 'it\'s'
# comment after the hash
#	comment after the hash
#0comment after the hash
#1comment after the hash
#2comment after the hash
#3comment after the hash
#4comment after the hash
#5comment after the hash
#6comment after the hash
#7comment after the hash
#8comment after the hash
#9comment after the hash
#!comment after the hash
#"comment after the hash
#$comment after the hash
#%comment after the hash
#&comment after the hash
#'comment after the hash
#(comment after the hash
#)comment after the hash
#*comment after the hash
#+comment after the hash
#,comment after the hash
#-comment after the hash
#.comment after the hash
#/comment after the hash
#:comment after the hash
#;comment after the hash
#<comment after the hash
#=comment after the hash
#>comment after the hash
#?comment after the hash
#@comment after the hash
#[comment after the hash
#\comment after the hash
#]comment after the hash
#^comment after the hash
#_comment after the hash
#`comment after the hash
#{comment after the hash
#|comment after the hash
#}comment after the hash
#~comment after the hash
#acomment after the hash
#Bcomment after the hash
#ccomment after the hash
#Dcomment after the hash
#ecomment after the hash
#Fcomment after the hash
#gcomment after the hash
#Hcomment after the hash
#icomment after the hash
#Jcomment after the hash
#kcomment after the hash
#Lcomment after the hash
#mcomment after the hash
#Ncomment after the hash
#ocomment after the hash
#Pcomment after the hash
#qcomment after the hash
#Rcomment after the hash
#scomment after the hash
#Tcomment after the hash
#ucomment after the hash
#Vcomment after the hash
#wcomment after the hash
#Xcomment after the hash
#ycomment after the hash
#Zcomment after the hash
