# What the Linux cross toolchain files share; each sets TOVRIK_CROSS_TRIPLE
# (the GNU triple of Debian's cross packages) and CMAKE_SYSTEM_PROCESSOR
# first. Clang compiles for the triple over the cross sysroot in
# /usr/TRIPLE (libstdc++-12-dev-ARCH-cross, binutils-TRIPLE), because
# Debian's g++ cross compilers cannot be installed beside g++-multilib.
# Linked statically, so that the binary runs on any Linux of its
# processor, whatever its C library. Where qemu-user is installed, it is
# the emulator that runs the target's programs here (the profile build's
# training, the test command's checks).
set(CMAKE_SYSTEM_NAME Linux)

find_program(TOVRIK_CROSS_CXX NAMES clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${TOVRIK_CROSS_CXX})
set(CMAKE_CXX_COMPILER_TARGET ${TOVRIK_CROSS_TRIPLE})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TOVRIK_QEMU NAMES qemu-${TOVRIK_QEMU_ARCH} qemu-${TOVRIK_QEMU_ARCH}-static)
  if(TOVRIK_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVRIK_QEMU} -L /usr/${TOVRIK_CROSS_TRIPLE})
  endif()
endif()
