# tallyfox: type=602 total=6 code=5 comment=3 mixed=2 blank=0
export EDITOR=vim
alias ll='ls -l' # long list
print ${#path}
setopt extended_glob
bindkey -e	# emacs keys
