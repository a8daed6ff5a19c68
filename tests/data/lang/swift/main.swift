// tallyfox: type=703 total=11 code=7 comment=4 mixed=1 blank=1
import Foundation

/* Block comment
   over lines */
let raw = #"Raw "quotes" \n // kept"#
let multi = """
  Multi-line // text
  """
let s = "Say \"hi\"" // greeting
print(raw, multi, s)
