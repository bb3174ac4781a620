#!/usr/bin/env bash
# Builds the engine for other Linux processors with clang over Debian's cross
# sysroots (cmake/linux-*.cmake): 64-bit ARM (aarch64), 32-bit ARM with
# hardware floating point (armhf) and the big-endian s390x, each in
# build-ARCH, and tests each under qemu-user:
#   - the bench signature and the dump of weights and derived tables equal
#     those of the Linux build of this machine (no result depends on the
#     processor's floating point or byte order);
#   - tovrik-perft passes data/perft.epd up to a depth limit
#     (TOVRIK_CROSS_PERFT_DEPTH, default 4: the emulator is slower);
#   - the weights are found beside the engine, and without any file the
#     engine says so in an info string and plays;
#   - protocol tests of the native build run on the emulated engine (through
#     TOVRIK_TEST_ENGINE): input read during a search, ponder, stop and
#     isready, a split line, four threads, and a short seeded soak.
# TOVRIK_CROSS="aarch64 armhf" picks the targets (default all three).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
perft_depth=${TOVRIK_CROSS_PERFT_DEPTH:-4}
targets=${TOVRIK_CROSS:-aarch64 armhf s390x}
# Nothing here may hang a CI run: each program under the emulator gets a limit.
limit=900

source scripts/common.sh
source scripts/cross-env.sh
# shellcheck disable=SC2086
cross_install $targets

# The native reference and the protocol tests: the build folder of
# scripts/test.sh, brought up to date.
echo "=== build build (bench, protocol tests)"
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target tovrik test-protocol test-robust >/dev/null

signature() { grep '^Nodes searched'; }

ref=build-cross/ref
ref_sig=$(run_in "$ref" ../../build/tovrik bench | signature)
echo "Linux $(uname -m): $ref_sig"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

check_target() {
    local t=$1 dir=build-$1
    cross_emulator "$t"
    echo "=== build $dir (cmake/linux-$t.cmake)"
    local start=$SECONDS
    cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="cmake/linux-$t.cmake" >/dev/null
    cmake --build "$dir" -j"$jobs" --target tovrik tovrik-perft >/dev/null
    echo "built in $((SECONDS - start)) s"
    # The emulated engine as a program without arguments, for the tests.
    local wrapper="$PWD/$dir/tovrik-emulated"
    printf '#!/bin/sh\nexec %s %s %s "%s" "$@"\n' "${emulator[@]}" "$PWD/$dir/tovrik" >"$wrapper"
    chmod +x "$wrapper"

    echo "=== $t under qemu"
    local sig
    sig=$(run_in "$dir/run" "${emulator[@]}" ../tovrik bench | signature) || true
    echo "$t: $sig"
    [ "$sig" = "$ref_sig" ] || fail "the $t bench signature differs from the native one"
    if cmp -s "$dir/run/PERSON INIT.txt" "$ref/PERSON INIT.txt"; then
        echo "$t: the dump of weights and derived tables equals the native one"
    else
        fail "the $t dump of weights and derived tables differs from the native one"
    fi

    echo "--- perft to depth $perft_depth"
    # Its count line is reworded: the test command's closing lines are ctest's.
    timeout "$limit" "${emulator[@]}" "$dir/tovrik-perft" data/perft.epd "$perft_depth" </dev/null |
        sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 positions right, \2 wrong/p' | tee "$dir/perft.txt" || true
    grep -q ' 0 wrong$' "$dir/perft.txt" || fail "$t perft"

    echo "--- weights file"
    local first
    first=$(run_in "$dir/elsewhere" true && cd "$dir/elsewhere" && rm Parameters.txt &&
        printf 'quit\n' | timeout "$limit" "$wrapper" | head -1) || true
    [ "$first" = "info string weights file $PWD/$dir/Parameters.txt" ] ||
        fail "$t did not find Parameters.txt beside the engine: '$first'"
    rm -rf "$dir/alone"
    mkdir -p "$dir/alone"
    cp "$dir/tovrik" "$dir/alone/"
    first=$(cd "$dir/alone" && printf 'uci\nposition startpos\ngo depth 3\nquit\n' |
        timeout "$limit" "${emulator[@]}" ./tovrik | sed -n '1p;/^bestmove /p' | tr '\n' '|') || true
    case "$first" in
    "info string no weights file Parameters.txt found: using the built-in weights|bestmove "*) echo "$t: without a weights file: $first" ;;
    *) fail "$t without a weights file: '$first'" ;;
    esac

    echo "--- protocol tests on the emulated engine"
    if ! TOVRIK_TEST_ENGINE="$wrapper" timeout "$limit" ./build/test-protocol \
        --gtest_filter='GoCommand.InfiniteAnswersOnlyAfterStop:GoCommand.PonderThenPonderhitOrStop:GoCommand.IsreadyDuringSearchAndQuit:GoCommand.EndOfInputDuringSearchExits:GoCommand.LimitsAndStopEndASlowFirstIteration:GoThreads.*' \
        --gtest_brief=1 | tail -3; then
        fail "$t protocol tests"
    fi
    if ! TOVRIK_TEST_ENGINE="$wrapper" TOVRIK_SOAK_SESSIONS=${TOVRIK_CROSS_SOAK_SESSIONS:-4} timeout "$limit" \
        ./build/test-robust --gtest_filter='SplitInput.*:Soak.*' --gtest_brief=1 | tail -3; then
        fail "$t split input and soak"
    fi
}

for t in $targets; do
    check_target "$t"
done

if [ "$failed" -ne 0 ]; then
    echo "cross builds failed"
    exit 1
fi
echo "cross builds passed"
