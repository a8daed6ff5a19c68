-- tallyfox: type=512 total=4 code=3 comment=2 mixed=1 blank=0
class Greeter
  greet: (name) => "Hello #{name} -- not a comment" -- method
  quote: => 'it\'s'
