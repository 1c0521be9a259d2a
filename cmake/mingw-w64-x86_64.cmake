# Cross-compiles for Windows x64 with Debian's mingw-w64 and runs the results under wine.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake [-DMORA_WINDOWS_DEPS=DIR] ...
# MORA_WINDOWS_DEPS is the prefix scripts/windows-deps.sh fills (default build-windows/deps).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread, std::mutex and std::condition_variable work, through
# winpthreads (the win32 model lacks them in GCC 12).
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT MORA_WINDOWS_DEPS)
  get_filename_component(MORA_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps
                         ABSOLUTE)
endif()
# try_compile projects read this file again and need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORA_WINDOWS_DEPS)

# Libraries, headers and packages come from the cross environment and the prefix only, never
# from the Linux host; programs (generators, pkg-config) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${MORA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${MORA_WINDOWS_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${MORA_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# One .exe with nothing to ship beside it: libgcc, libstdc++ and winpthreads linked in, only
# Windows' own DLLs imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here (tests, test discovery) run under wine, in the build tree's wine prefix.
get_filename_component(MORA_WINE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORA_WINE_RUNNER})
