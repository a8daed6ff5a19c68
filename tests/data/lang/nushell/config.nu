# tallyfox: type=612 total=6 code=5 comment=2 mixed=1 blank=0
let name = "Nu # shell \"x\""
let n = 3 # three
let s = 'single # quoted'
let t = `backtick # string`
print $"Hello ($name)"
