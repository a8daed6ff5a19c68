-- tallyfox: type=404 total=14 code=8 comment=5 mixed=1 blank=2
module Main exposing (main)

{-| The entry point.

-}
import Html exposing (text)

main =
    text "Hello -- not a comment {- nor this -}" -- greeting
quote = '\''
doc = """
-- inside a string
"""
