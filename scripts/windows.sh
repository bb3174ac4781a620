#!/usr/bin/env bash
# Builds the Windows console programs with Debian's mingw-w64 compilers, the
# 64-bit set in build-win64 (tovrik.exe) and the 32-bit set in build-win32
# (tovrik32.exe), each with tovrik-bench.exe, tovrik-perft.exe and the pipe
# driver, and tests them under wine:
#   - the bench signature and the dump of weights and derived tables equal
#     those of the Linux build;
#   - tovrik-perft.exe passes data/perft.epd up to a depth limit
#     (TOVRIK_WINDOWS_PERFT_DEPTH, default 5: the emulator is slower);
#   - the pipe driver starts the engine as a Windows GUI does and checks its
#     UCI answers.
# The 32-bit programs need wine32 (the i386 architecture); where the machine
# does not allow it, they are built but not run, and the script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
perft_depth=${TOVRIK_WINDOWS_PERFT_DEPTH:-5}
# Nothing here may hang a CI run: each program under wine gets a limit.
limit=900

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq "$@"
}

missing=()
for pkg in cmake make g++ g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
    echo "Installing wine32 for the 32-bit programs"
    if { dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386; } &&
        apt_get update && apt_get install -y --no-install-recommends wine32:i386; then
        :
    else
        echo "wine32 could not be installed"
    fi
fi

build() {
    local dir=$1
    shift
    echo "=== build $dir $*"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" "${targets[@]}"
}
targets=(--target tovrik tovrik-bench tovrik-perft tovrik-pipetest)
build build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
build build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# The Linux reference (already built when called from scripts/test.sh).
targets=(--target tovrik-bench)
build build

# A private wine prefix, made afresh when wine32 came or went since the last
# run (a prefix made without it cannot run 32-bit programs).
export WINEPREFIX="$PWD/build-win64/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser installers
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
unset DISPLAY
have32=no
dpkg -s wine32:i386 >/dev/null 2>&1 && have32=yes
if [ "$(cat "$WINEPREFIX/.tovrik-wine32" 2>/dev/null)" != "$have32" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
fi
echo "=== wine prefix $WINEPREFIX (the first start takes a while)"
timeout "$limit" wine wineboot --init </dev/null >"build-win64/wineboot.log" 2>&1
echo "$have32" >"$WINEPREFIX/.tovrik-wine32"

# Runs a program in a fresh folder holding Parameters.txt, as a GUI starts an
# engine in its own folder; the dump file is written there too.
run_in() {
    local dir=$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cp Parameters.txt "$dir/"
    (cd "$dir" && timeout "$limit" "$@" </dev/null)
}

signature() { tr -d '\r' | grep '^Nodes searched'; }

echo "=== Linux reference"
ref_sig=$(run_in build/windows-ref ../tovrik-bench | signature)
echo "Linux:  $ref_sig"

failed=0
check_set() {
    local dir=$1 engine=$2 name=$3
    echo "=== $name under wine"
    local sig
    sig=$(run_in "$dir/run" wine ../tovrik-bench.exe | signature) || true
    echo "$name: $sig"
    if [ "$sig" != "$ref_sig" ]; then
        echo "FAIL: the $name bench signature differs from the Linux one"
        failed=1
    fi
    if ! diff <(tr -d '\r' <"$dir/run/PERSON INIT.txt") "build/windows-ref/PERSON INIT.txt" >/dev/null; then
        echo "FAIL: the $name dump of weights and tables differs from the Linux one"
        failed=1
    fi
    echo "--- perft to depth $perft_depth"
    if ! timeout "$limit" wine "$dir/tovrik-perft.exe" data/perft.epd "$perft_depth" </dev/null | tr -d '\r' | tail -3; then
        echo "FAIL: $name perft"
        failed=1
    fi
    echo "--- pipe driver"
    cp Parameters.txt "$dir/"
    if ! (cd "$dir" && timeout "$limit" wine ./tovrik-pipetest.exe "$engine" </dev/null | tr -d '\r'); then
        echo "FAIL: $name pipe driver"
        failed=1
    fi
}

check_set build-win64 tovrik.exe "64-bit Windows"
if [ "$have32" = yes ] && run_in build-win32/probe wine ../tovrik-bench.exe 1 >/dev/null 2>&1; then
    check_set build-win32 tovrik32.exe "32-bit Windows"
else
    echo "=== 32-bit Windows: built in build-win32 but not run (wine32 is not available on this machine)"
fi

if [ "$failed" -ne 0 ]; then
    echo "Windows builds failed"
    exit 1
fi
echo "Windows builds passed"
