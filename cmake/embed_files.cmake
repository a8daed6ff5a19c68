# Writes a C++ source holding the bytes of some files, for a program that
# carries its data inside it:
#   cmake -DOUTPUT=out.cpp -DFILES="a;b" -P embed_files.cmake
# The source defines
#   extern const BuiltInDataFile kBuiltInDataFiles[];
#   extern const std::size_t kBuiltInDataFileCount;
# with each file's name (without its folder), bytes and size.
if(NOT OUTPUT OR NOT FILES)
  message(FATAL_ERROR "OUTPUT and FILES are required")
endif()

set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line keeps the source readable for a compiler's messages.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "// ${name}\nconst unsigned char kFile${index}[] = {\n  ${bytes}0x00};\n\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(text "// Generated from the shipped data files at build time; do not edit.
#include <cstddef>

#include \"languages/data_files.h\"

namespace {

${arrays}}  // namespace

extern const BuiltInDataFile kBuiltInDataFiles[] = {
${entries}};
extern const std::size_t kBuiltInDataFileCount = ${index};
")
file(WRITE ${OUTPUT} "${text}")
