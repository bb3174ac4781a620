# Cross build for 64-bit Windows with Debian's mingw-w64 compiler:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
# Linked statically so that the .exe files need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOVRIK_MINGW_PREFIX x86_64-w64-mingw32)

# The win32 thread model needs no threading DLL; the plain name is the
# system's chosen variant.
find_program(TOVRIK_MINGW_CXX NAMES ${TOVRIK_MINGW_PREFIX}-g++-win32 ${TOVRIK_MINGW_PREFIX}-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${TOVRIK_MINGW_CXX})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
