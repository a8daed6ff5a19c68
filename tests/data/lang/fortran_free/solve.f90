! tallyfox: type=1603 total=7 code=6 comment=2 mixed=1 blank=0
program solve
  implicit none
  real :: x = 1.0 ! inline
  print *, 'It''s ! fine'
  print *, "Say ""hi"" ! no"
end program solve
