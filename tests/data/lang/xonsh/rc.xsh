# tallyfox: type=617 total=6 code=5 comment=2 mixed=1 blank=0
def greet(name):
    """doc # text"""
    print("a \"b\"") # greet
    s = '''x'''
    t = 'y # z'
