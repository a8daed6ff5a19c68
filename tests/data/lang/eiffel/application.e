-- tallyfox: type=1404 total=8 code=7 comment=2 mixed=1 blank=0
class APPLICATION create make feature
  make -- entry point
    do
      print ("Say %"hi%" -- not a comment%N")
      c := '%''
    end
end
