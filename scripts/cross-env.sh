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
    local sudo="" missing=() t pkg
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for pkg in cmake make clang qemu-user; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    for t in "$@"; do
        for pkg in "libstdc++-12-dev-${debian[$t]}-cross" "binutils-${triple[$t]}"; do
            dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
        done
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    mkdir -p build-cross
    # Quiet unless it fails; another apt-get may hold the lock for a while.
    local log=build-cross/apt.log
    if ! { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq update &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq install -y \
            --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
        tail -20 "$log"
        return 1
    fi
}

cross_emulator() {
    emulator=(qemu-"${qemu[$1]}" -L "/usr/${triple[$1]}")
}
