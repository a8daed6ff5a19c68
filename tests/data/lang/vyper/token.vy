# tallyfox: type=2502 total=9 code=7 comment=2 mixed=1 blank=1
name: public(String[32])

@external
def __init__():
    """Constructor # no comment."""
    self.name = "Demo"  # the name
    s: String[8] = 'it\'s'
    t: String[8] = '''x'''
