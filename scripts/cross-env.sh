# What the cross builds' scripts share (scripts/cross.sh, scripts/release.sh),
# sourced with the repository root as the working directory: for each
# target ARCH of cmake/linux-ARCH.cmake, Debian's architecture name
# (debian), the GNU triple of its sysroot in /usr/TRIPLE (triple) and
# qemu-user's name for it (qemu);
#   cross_install ARCH...   installs clang, qemu-user and the targets'
#                           sysroots and binutils where they are missing;
#   cross_emulator ARCH     sets the array emulator to the command that runs
#                           one of the target's programs here.
declare -A debian=([aarch64]=arm64 [armhf]=armhf [s390x]=s390x)
declare -A triple=([aarch64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf [s390x]=s390x-linux-gnu)
declare -A qemu=([aarch64]=aarch64 [armhf]=arm [s390x]=s390x)

cross_install() {
    local packages=(cmake make clang qemu-user) t
    for t in "$@"; do
        packages+=("libstdc++-12-dev-${debian[$t]}-cross" "binutils-${triple[$t]}")
    done
    install_missing build-cross/apt.log "${packages[@]}"
}

cross_emulator() {
    emulator=(qemu-"${qemu[$1]}" -L "/usr/${triple[$1]}")
}
