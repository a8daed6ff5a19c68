# tallyfox: type=503 total=18 code=12 comment=7 mixed=2 blank=1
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
rest = $' if name =~ /^::/
all = [$', $"] # match globals
puts($", [$"], {$' => 1})
p($', {$" => 2})
