# tallyfox: type=714 total=7 code=6 comment=2 mixed=1 blank=0
app "hello"
main = Stdout.line "a \"b\"" # greet
c = 'x'
s = """
    # not a comment
    """
