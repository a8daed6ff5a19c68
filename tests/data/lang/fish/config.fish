# tallyfox: type=605 total=5 code=4 comment=3 mixed=2 blank=0
set -gx EDITOR vim
abbr -a g git # short
echo (count $argv)
fish_add_path ~/bin	# personal tools
