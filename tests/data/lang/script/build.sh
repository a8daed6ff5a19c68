# tallyfox: type=1201 total=6 code=3 comment=3 mixed=0 blank=0
#!/bin/sh
echo "# not at the start" # so code
  # indented comment
x=1
exit 0
