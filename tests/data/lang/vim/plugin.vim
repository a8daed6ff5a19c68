" tallyfox: type=611 total=7 code=4 comment=3 mixed=0 blank=0
set nocompatible
set number " show line numbers
" Mappings
nnoremap <leader>w :w<CR>
let g:greeting = "Hello \" world"
# vim9 style comment
