# tallyfox: type=2409 total=8 code=7 comment=2 mixed=1 blank=0
label start:
    "Hello, world." # narration
    e "It's # fine \"really\""
    $ note = 'single # quoted'
    $ doc = """multi
# line"""
    $ raw = '''x'''
