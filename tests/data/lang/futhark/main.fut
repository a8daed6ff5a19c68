-- tallyfox: type=1018 total=3 code=2 comment=2 mixed=1 blank=0
def main (xs: []i32) = reduce (+) 0 xs -- sum
def s = "a \"b\""
