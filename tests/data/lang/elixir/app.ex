# tallyfox: type=1005 total=11 code=10 comment=2 mixed=1 blank=0
defmodule App do
  @moduledoc """
  Docs with # no comment.
  """
  def greet(name), do: "Hello #{name} # not" # greet
  def chars, do: 'it\'s # charlist'
  def sigil, do: '''
  multi # line
  '''
end
