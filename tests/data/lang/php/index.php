<!-- tallyfox: type=506 total=84 code=10 comment=75 mixed=2 blank=1 -->
<?php
namespace App;

#[Route('/home')]
#[\Attribute]
function home(): string { // the home page
    $url = "http://example.com/#top";
    $msg = 'It\'s /* not */ a comment';
    return $url . $msg; # old style comment
}
/* Block
   comment */
?>
<!-- template comment -->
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
