# The language standard and the warnings every build of the shell's sources uses: the main
# build and the fuzz build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# GCC 12 warns of overlapping copies that cannot happen where std::string's operator+ takes a
# literal first (its bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
option(MORA_WERROR "Treat compiler warnings as errors (CI builds so)" OFF)
if(MORA_WERROR)
  add_compile_options(-Werror)
endif()
