# tallyfox: type=510 total=10 code=9 comment=2 mixed=1 blank=0
fn main():
    """Entry point.
    # still the docstring
    """
    let name = "Mojo"  # the name
    let s = 'it\'s # fine'
    let t = '''a
b'''
    print(name)
