# Cross build for IBM Z Linux (s390x), the big-endian processor that Debian
# still builds for: the test command runs it under qemu to show that no
# result depends on byte order.
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/linux-s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TOVRIK_CROSS_TRIPLE s390x-linux-gnu)
set(TOVRIK_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
