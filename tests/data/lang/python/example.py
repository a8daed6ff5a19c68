# tallyfox: type=501 total=14 code=11 comment=2 mixed=1 blank=2
import os

def greet(name):
    """Return a greeting.

    # not a comment inside the docstring
    """
    msg = "Hello, %s" % name  # format
    raw = r'C:\temp\file # not a comment'
    single = 'It\'s "fine"'
    block = '''multi
line'''
    return msg
