# tallyfox: type=1102 total=81 code=8 comment=73 mixed=1 blank=1
module Demo

#= Block
   comment =#
s = "not # a comment \"x\""
doc = """
# inside a string
"""
c = '\'' # quote
A = [1 2; 3 4]'
end
# comment
#	comment
#0comment
#1comment
#2comment
#3comment
#4comment
#5comment
#6comment
#7comment
#8comment
#9comment
#!comment
#"comment
##comment
#$comment
#%comment
#&comment
#'comment
#(comment
#)comment
#*comment
#+comment
#,comment
#-comment
#.comment
#/comment
#:comment
#;comment
#<comment
#>comment
#?comment
#@comment
#[comment
#\comment
#]comment
#^comment
#_comment
#`comment
#{comment
#|comment
#}comment
#~comment
#acomment
#Bcomment
#ccomment
#Dcomment
#ecomment
#Fcomment
#gcomment
#Hcomment
#icomment
#Jcomment
#kcomment
#Lcomment
#mcomment
#Ncomment
#ocomment
#Pcomment
#qcomment
#Rcomment
#scomment
#Tcomment
#ucomment
#Vcomment
#wcomment
#Xcomment
#ycomment
#Zcomment
