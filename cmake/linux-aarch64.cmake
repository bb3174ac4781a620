# Cross build for 64-bit ARM Linux (Raspberry Pi 3, 4 and 5 with a 64-bit
# system, ARM servers and laptops):
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TOVRIK_CROSS_TRIPLE aarch64-linux-gnu)
set(TOVRIK_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
