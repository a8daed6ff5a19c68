# tallyfox: type=518 total=6 code=4 comment=3 mixed=2 blank=1
*** Test Cases ***
Example
    Log    Hello    # a comment
    Log	# tabbed

