# tallyfox: type=706 total=7 code=5 comment=2 mixed=1 blank=1
require "http/server"

server = HTTP::Server.new do |ctx| # handler
  ctx.response.print "Hello #{ctx.request.path} # not a comment \"x\""
end
c = '\''
