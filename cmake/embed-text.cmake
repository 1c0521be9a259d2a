# Writes a C++ source file defining a function that returns the whole text of a file, so a
# document can be built into the binary instead of being read at run time.
#
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -DHEADER=path/of/header.h -P embed-text.cmake
#
# The text goes into raw string literals, cut into pieces small enough for any compiler.
foreach(var INPUT OUTPUT FUNCTION HEADER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed-text.cmake: ${var} is not set")
  endif()
endforeach()

set(delimiter "mora_embedded")
file(READ "${INPUT}" text)
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "embed-text.cmake: ${INPUT} contains the delimiter )${delimiter}\"")
endif()

# Pieces end at a line break, so no piece splits a character of more than one byte.
set(piece_size 8000)
string(LENGTH "${text}" length)
set(source "// Generated from ${INPUT} by cmake/embed-text.cmake; edit the document, not this file.
#include \"${HEADER}\"

namespace mora {

std::string_view ${FUNCTION}() {
  static constexpr char kText[] =
")
set(offset 0)
while(offset LESS length)
  string(SUBSTRING "${text}" ${offset} ${piece_size} piece)
  string(FIND "${piece}" "\n" last_break REVERSE)
  string(LENGTH "${piece}" piece_length)
  if(last_break GREATER -1 AND piece_length EQUAL piece_size)
    math(EXPR piece_length "${last_break} + 1")
    string(SUBSTRING "${piece}" 0 ${piece_length} piece)
  endif()
  string(APPEND source "      R\"${delimiter}(${piece})${delimiter}\"\n")
  math(EXPR offset "${offset} + ${piece_length}")
endwhile()
string(APPEND source "      \"\";
  return {kText, sizeof kText - 1};
}

}  // namespace mora
")
file(WRITE "${OUTPUT}" "${source}")
