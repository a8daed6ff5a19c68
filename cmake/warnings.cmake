# One INTERFACE target with the warning flags; every target links it.
add_library(tallyfox_warnings INTERFACE)
target_compile_options(tallyfox_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O3 (its
# bug 105651); the check stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tallyfox_warnings INTERFACE -Wno-restrict)
endif()
if(TALLYFOX_WERROR)
  target_compile_options(tallyfox_warnings INTERFACE -Werror)
endif()
