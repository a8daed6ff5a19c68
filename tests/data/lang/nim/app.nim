# tallyfox: type=705 total=81 code=6 comment=75 mixed=1 blank=1
import strutils

#[ Block comment

]#
## Doc comment
let s = "not # a comment \"x\""
let raw = """multi
# line"""
let c = '\'' # quote
echo s, raw, c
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
#=comment
#>comment
#?comment
#@comment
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
