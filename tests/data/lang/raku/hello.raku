# tallyfox: type=505 total=85 code=5 comment=81 mixed=2 blank=1
use v6;

my $name = "World # not a comment";
say "Hello, $name!"; # greeting
my $s = 'It\'s';
my $x = 1 #`(embedded comment) + 2;
#`[ block
   comment ]
#`{ another }
=begin comment
Pod block
=end comment
=begin pod
=head1 Docs
=end pod
# line comment
#	line comment
#0line comment
#1line comment
#2line comment
#3line comment
#4line comment
#5line comment
#6line comment
#7line comment
#8line comment
#9line comment
#!line comment
#"line comment
##line comment
#$line comment
#%line comment
#&line comment
#'line comment
#(line comment
#)line comment
#*line comment
#+line comment
#,line comment
#-line comment
#.line comment
#/line comment
#:line comment
#;line comment
#<line comment
#=line comment
#>line comment
#?line comment
#@line comment
#[line comment
#\line comment
#]line comment
#^line comment
#_line comment
#{line comment
#|line comment
#}line comment
#~line comment
#aline comment
#Bline comment
#cline comment
#Dline comment
#eline comment
#Fline comment
#gline comment
#Hline comment
#iline comment
#Jline comment
#kline comment
#Lline comment
#mline comment
#Nline comment
#oline comment
#Pline comment
#qline comment
#Rline comment
#sline comment
#Tline comment
#uline comment
#Vline comment
#wline comment
#Xline comment
#yline comment
#Zline comment
