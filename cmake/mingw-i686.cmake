# Cross build for 32-bit Windows with Debian's mingw-w64 compiler:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# SSE arithmetic instead of x87, as in the Linux 32-bit build, so that float
# and double results (search depths, derived weights) are bit-identical to
# the 64-bit builds.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOVRIK_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
