# tallyfox: type=503 total=14 code=8 comment=6 mixed=1 blank=1
require 'json'

=begin
Block comment

=end
class App
  ROUTES = { root: 'home#index' } # a route
  def greet(name)
    "Hello #{name} # not a comment"
  end
  def escaped = 'it\'s fine'
end
