#!/usr/bin/env bash
# The whole test command: installs what is missing (Debian packages), builds
# the 64-bit and the 32-bit release, a Debug build (assertions on, the
# position checked after every make and unmake) and a sanitizer build, runs
# the tests in each, builds the profile-guided engine (make profile-build),
# runs the table's tests under ThreadSanitizer, fuzzes, checks an
# installation, compares the bench signature between the builds and with
# the last "Bench:" line of the commit messages, and builds and tests the
# WebAssembly engine, the Windows builds (under wine), the ARM and s390x
# builds (under qemu-user) and the web page (in headless chromium). Each
# stage is one line of the list at the end.
#
# Environment: JOBS (parallel jobs, default the core count, at most 8);
# TOVRIK_QUICK=1 skips the Debug and sanitizer builds and the fuzzing (a
# quick check while working; the full command is what counts);
# TOVRIK_EXPECT_BENCH=N compares the bench with N instead of the commit
# messages (for a change about to be committed with "Bench: N").
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
quick=${TOVRIK_QUICK:-0}

source scripts/common.sh

install_packages() {
    install_missing build/apt.log cmake make g++ g++-multilib libgtest-dev googletest polyglot python3 \
        python3-distributed clang lld llvm libclang-rt-14-dev
}

# build DIR TYPE [CMAKE ARGS...]
build() {
    local dir=$1 type=$2
    shift 2
    echo "=== build $dir ($type) $*"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}

# run_tests DIR [CTEST ARGS...]
run_tests() {
    local dir=$1
    shift
    echo "=== tests $dir $*"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" --timeout 1200 "$@"
}

release_builds() {
    build build Release
    run_tests build
    build build32 Release -DTOVRIK_32BIT=ON
    run_tests build32
}

# The profile-guided engine (clang with ThinLTO here, as the packages above
# provide): its training and optimised builds must keep the search, which
# the bench signature checks below.
profile_build() {
    echo "=== build build-pgo (make profile-build)"
    make --no-print-directory profile-build PGO_BUILD=build-pgo JOBS="$jobs" >/dev/null
}

# The 32-bit engine from clang as well as g++: a second compiler's 64-bit
# atomics and arithmetic on 32-bit x86 must give the same search.
clang32_build() {
    echo "=== build build32-clang (clang, 32-bit engine)"
    CC=clang CXX=clang++ cmake -S . -B build32-clang -DCMAKE_BUILD_TYPE=Release -DTOVRIK_32BIT=ON >/dev/null
    cmake --build build32-clang -j"$jobs" --target tovrik
}

# Unoptimised, so it runs every assertion and the consistency check of
# make/unmake; all tests run in it.
debug_build() {
    [ "$quick" = 1 ] && { echo "=== debug build skipped (TOVRIK_QUICK=1)"; return; }
    build build-debug Debug
    run_tests build-debug
}

sanitizer_build() {
    [ "$quick" = 1 ] && { echo "=== sanitizer build skipped (TOVRIK_QUICK=1)"; return; }
    build build-sanitize Release -DTOVRIK_SANITIZE=ON
    # Nothing is freed before exit, so leak reports are not wanted.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests build-sanitize
}

# What threads share, under ThreadSanitizer: the table's tests, and the
# engine searching on four threads through its pipes (stop, ponderhit, a
# node limit, quit); the engine's exit status carries any report. Only
# those are built and run, so that the stage stays short on two cores.
thread_sanitizer_build() {
    [ "$quick" = 1 ] && { echo "=== thread sanitizer build skipped (TOVRIK_QUICK=1)"; return; }
    echo "=== build build-tsan (Release) -DTOVRIK_TSAN=ON, test-tt and the threaded searches only"
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DTOVRIK_TSAN=ON >/dev/null
    cmake --build build-tsan -j"$jobs" --target test-tt test-protocol
    echo "=== tests build-tsan (test-tt, test-protocol GoThreads*)"
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    ./build-tsan/test-tt
    ./build-tsan/test-protocol --gtest_filter='GoThreads*'
    unset TSAN_OPTIONS
}

# cmake --install into a scratch prefix, from the full build and from one
# that built the engine alone (as the README's first command does: the clang
# 32-bit folder); the installed engine, started in an empty folder, must
# find its weights in PREFIX/share/tovrik.
install_check() {
    local dir
    for dir in build build32-clang; do
        echo "=== install $dir"
        local prefix work
        prefix=$(mktemp -d)
        work=$(mktemp -d)
        cmake --install "$dir" --prefix "$prefix" >/dev/null
        local out first programs
        out=$(cd "$work" && printf 'quit\n' | "$prefix/bin/tovrik")
        first=${out%%$'\n'*}
        programs=$(ls "$prefix/bin" | tr '\n' ' ')
        rm -rf "$prefix" "$work"
        if [ "$first" != "info string weights file $prefix/share/tovrik/Parameters.txt" ]; then
            echo "installed engine did not find its weights: '$first'"
            return 1
        fi
        echo "installed $programs; the engine reads $prefix/share/tovrik/Parameters.txt"
    done
}

# The "Bench: N" of the newest commit message that has one, or nothing.
committed_bench() {
    command -v git >/dev/null 2>&1 || return 0
    git rev-parse --git-dir >/dev/null 2>&1 || return 0
    git log --format=%B -n 1 -E --grep='^Bench: [0-9]+' 2>/dev/null | sed -n 's/^Bench: \([0-9][0-9]*\).*/\1/p' | tail -1
}

bench_signature() {
    echo "=== bench signature"
    local sig64 sig32 tool sigpgo sigclang32
    sig64=$(./build/tovrik bench | sed -n 's/^Nodes searched: //p')
    tool=$(./build/tovrik-bench | sed -n 's/^Nodes searched: //p')
    sig32=$(./build32/tovrik bench | sed -n 's/^Nodes searched: //p')
    sigpgo=$(./build-pgo/tovrik bench | sed -n 's/^Nodes searched: //p')
    sigclang32=$(./build32-clang/tovrik bench | sed -n 's/^Nodes searched: //p')
    echo "64-bit: $sig64 (tovrik-bench: $tool)"
    echo "32-bit: $sig32 (clang: $sigclang32)"
    echo "profile-guided: $sigpgo"
    if [ -z "$sig64" ] || [ "$sig64" != "$sig32" ] || [ "$sig64" != "$tool" ] || [ "$sig64" != "$sigpgo" ] ||
        [ "$sig64" != "$sigclang32" ]; then
        echo "bench signatures differ between the builds"
        return 1
    fi
    local expected source
    if [ -n "${TOVRIK_EXPECT_BENCH:-}" ]; then
        expected=$TOVRIK_EXPECT_BENCH
        source="TOVRIK_EXPECT_BENCH"
    else
        expected=$(committed_bench)
        source="the last Bench: line of the commit messages"
    fi
    if [ -z "$expected" ]; then
        if [ "$(git rev-parse --is-shallow-repository 2>/dev/null || echo none)" = true ]; then
            echo "comparison with the commit messages skipped: shallow clone without a Bench: line"
        else
            echo "comparison with the commit messages skipped: no git history with a Bench: line"
        fi
        return 0
    fi
    echo "expected: $expected ($source)"
    if [ "$sig64" != "$expected" ]; then
        echo "the bench gives $sig64, $source says $expected: a change of search or evaluation"
        echo "behaviour states its new signature in its commit message (Bench: $sig64)"
        return 1
    fi
}

install_packages
release_builds
profile_build
clang32_build
debug_build
sanitizer_build
thread_sanitizer_build
[ "$quick" = 1 ] || JOBS=$jobs scripts/fuzz.sh 30  # each libFuzzer harness for 30 s, clang with ASan and UBSan
install_check
bench_signature
JOBS=$jobs scripts/wasm.sh  # the WebAssembly engine: bench and UCI under node, the browser's worker
JOBS=$jobs scripts/windows.sh  # the Windows builds under wine
JOBS=$jobs scripts/cross.sh  # the ARM and big-endian Linux builds under qemu-user
JOBS=$jobs scripts/web.sh  # the page in headless chromium (builds the wasm engine)
echo "all builds passed"
