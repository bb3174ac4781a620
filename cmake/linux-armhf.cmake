# Cross build for 32-bit ARM Linux with hardware floating point, ARMv7 and
# later (Raspberry Pi 2 to 5 with a 32-bit system, the boards inside
# electronic chessboards); the ARMv6 of the first Raspberry Pi and the Pi
# Zero is not covered:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/linux-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TOVRIK_CROSS_TRIPLE arm-linux-gnueabihf)
set(TOVRIK_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
