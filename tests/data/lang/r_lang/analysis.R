# tallyfox: type=1101 total=8 code=6 comment=2 mixed=1 blank=1
library(stats)

x <- c(1, 2, 3) # numbers
s <- "not # a comment \"x\""
t <- 'it\'s # fine'
`my var` <- 1
print(mean(x))
