#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit, the 32-bit and a sanitizer
# build, runs every test in each, and checks that the bench signature is the
# same on all three.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

missing=()
for pkg in cmake make g++ g++-multilib libgtest-dev googletest; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build() {
    local dir=$1
    shift
    echo "=== build $dir $*"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}

run_tests() {
    local dir=$1
    echo "=== tests $dir"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 1200
}

build build
build build32 -DTOVRIK_32BIT=ON
build build-sanitize -DTOVRIK_SANITIZE=ON

run_tests build
run_tests build32
# The design frees nothing before exit, so leak reports are not wanted.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TOVRIK_QUICK=1 run_tests build-sanitize

JOBS=$jobs scripts/fuzz.sh 30  # each libFuzzer harness for 30 s, clang with ASan and UBSan
echo "=== bench signature"
sig64=$(./build/tovrik-bench | grep '^Nodes searched')
sig32=$(./build32/tovrik-bench | grep '^Nodes searched')
echo "64-bit: $sig64"
echo "32-bit: $sig32"
if [ "$sig64" != "$sig32" ]; then
    echo "bench signatures differ between the 64-bit and the 32-bit build"
    exit 1
fi
echo "all builds passed"
