# One INTERFACE target with the warning flags; every target links it.
add_library(tallyfox_warnings INTERFACE)
target_compile_options(tallyfox_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(TALLYFOX_WERROR)
  target_compile_options(tallyfox_warnings INTERFACE -Werror)
endif()
