# What both mingw-w64 toolchain files share; each sets TOVRIK_MINGW_PREFIX
# and CMAKE_SYSTEM_PROCESSOR first. Linked statically so that the .exe files
# need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model needs no threading DLL; the plain name is the
# system's chosen variant.
find_program(TOVRIK_MINGW_CXX NAMES ${TOVRIK_MINGW_PREFIX}-g++-win32 ${TOVRIK_MINGW_PREFIX}-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${TOVRIK_MINGW_CXX})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
