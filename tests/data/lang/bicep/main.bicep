// tallyfox: type=1320 total=9 code=6 comment=4 mixed=1 blank=0
param location string = resourceGroup().location
/* Block
   comment */
var name = 'demo' // the name
var esc = 'it\'s // fine'
var text = '''
// inside
'''
