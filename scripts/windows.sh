#!/usr/bin/env bash
# Builds the Windows console programs with Debian's mingw-w64 compilers, the
# 64-bit set in build-win64 (tovrik.exe) and the 32-bit set in build-win32
# (tovrik32.exe), each with tovrik-bench.exe, tovrik-perft.exe and the pipe
# driver, and the profile-guided engines in build-win64-pgo and
# build-win32-pgo (trained under wine), and tests them under wine:
#   - the bench signature and the dump of weights and derived tables equal
#     those of the Linux build;
#   - tovrik-perft.exe passes data/perft.epd up to a depth limit
#     (TOVRIK_WINDOWS_PERFT_DEPTH, default 5: the emulator is slower);
#   - the pipe driver starts the engine as a Windows GUI does and checks its
#     UCI answers;
#   - the engine on a console (wine gives it one on a pseudo-terminal made
#     by script(1)) answers what is typed while it is idle and during a search.
# The 32-bit programs need wine32 (the i386 architecture); where the machine
# does not allow it, they are built but not run, and the script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
perft_depth=${TOVRIK_WINDOWS_PERFT_DEPTH:-5}
# Nothing here may hang a CI run: each program under wine gets a limit.
limit=900

source scripts/common.sh
source scripts/wine-env.sh
wine_install

build() {
    local dir=$1
    shift
    echo "=== build $dir $*"
    cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" "${targets[@]}"
}
targets=(--target tovrik tovrik-bench tovrik-perft tovrik-pipetest)
build build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
build build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# The Linux reference: the build folder of scripts/test.sh, brought up to
# date; without one, a folder of its own without the unit tests.
if [ -f build/CMakeCache.txt ]; then
    linux=build
    echo "=== build $linux (bench)"
    cmake --build "$linux" -j"$jobs" --target tovrik-bench
else
    linux=build-winref
    targets=(--target tovrik-bench)
    build "$linux" -DTOVRIK_TESTS=OFF
fi

wine_prefix


signature() { tr -d '\r' | grep '^Nodes searched'; }

echo "=== Linux reference"
ref_sig=$(run_in "$linux/windows-ref" ../tovrik-bench | signature)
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
    if diff <(tr -d '\r' <"$dir/run/PERSON INIT.txt") "$linux/windows-ref/PERSON INIT.txt" >/dev/null; then
        echo "$name: the dump of weights and derived tables equals the Linux one"
    else
        echo "FAIL: the $name dump of weights and derived tables differs from the Linux one"
        failed=1
    fi
    echo "--- perft to depth $perft_depth"
    # Its count line is reworded: the test command's closing lines are ctest's.
    if ! timeout "$limit" wine "$dir/tovrik-perft.exe" data/perft.epd "$perft_depth" </dev/null | tr -d '\r' |
        sed 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 positions right, \2 wrong/' | tail -4; then
        echo "FAIL: $name perft"
        failed=1
    fi
    echo "--- pipe driver"
    cp Parameters.txt "$dir/"
    if ! (cd "$dir" && timeout "$limit" wine ./tovrik-pipetest.exe "$engine" </dev/null | tr -d '\r'); then
        echo "FAIL: $name pipe driver"
        failed=1
    fi
    console_check "$dir" "$engine" "$name"
    host_pipe_check "$dir" "$engine" "$name"
    echo "--- weights file beside the .exe"
    rm -rf "$dir/elsewhere"
    mkdir -p "$dir/elsewhere"
    local first
    first=$(cd "$dir/elsewhere" && printf 'quit\n' | timeout "$limit" wine "../$engine" | tr -d '\r' | head -1) || true
    echo "$first"
    case "$first" in
    "info string weights file "*'\Parameters.txt') ;;
    *)
        echo "FAIL: $name did not find Parameters.txt beside the .exe"
        failed=1
        ;;
    esac
}

# The engine reading a pipe of this (Linux) system, which wine cannot peek
# at: a search must still keep its clock and end with nothing more sent.
host_pipe_check() {
    local dir=$1 engine=$2 name=$3
    echo "--- a pipe of the host system"
    local run="$dir/hostpipe"
    run_in "$run" true
    mkfifo "$run/in"
    (cd "$run" && exec timeout "$limit" wine "../$engine" <in >out.txt 2>&1) &
    local pid=$! to_engine
    exec {to_engine}>"$run/in"
    printf 'uci\nposition startpos\ngo movetime 500\n' >&"$to_engine"
    local deadline=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$deadline" ] && ! grep -q '^bestmove ' "$run/out.txt"; do sleep 0.2; done
    if grep -q '^bestmove ' "$run/out.txt"; then
        echo "$name: go movetime 500 on a held-open pipe answered, nothing more sent"
    else
        echo "FAIL: $name: no bestmove on a held-open pipe of the host system"
        failed=1
    fi
    printf 'quit\n' >&"$to_engine"
    exec {to_engine}>&-
    wait "$pid" || true
}

# The engine on a console, typed to through script(1): what wine prints
# there carries terminal codes and draws some blanks as cursor moves, so the
# output is matched with both removed.
console_check() {
    local dir=$1 engine=$2 name=$3
    echo "--- console"
    local out="$dir/console/screen.txt"
    run_in "$dir/console" true
    coproc CONSOLE { cd "$dir/console" && exec timeout "$limit" script -qfec "wine ../$engine" /dev/null >screen.txt 2>&1; }
    local to_console=${CONSOLE[1]} pid=$CONSOLE_PID
    type_line() { printf '%s\r' "$1" >&"$to_console"; }
    # Counts the lines of the screen that show the text.
    seen() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$out" | tr -d ' \r' | grep -c "$1" || true; }
    # Waits until the screen shows the text at least count times.
    shows() {
        local text=$1 count=$2 deadline=$((SECONDS + 120))
        while [ "$SECONDS" -lt "$deadline" ]; do
            [ "$(seen "$text")" -ge "$count" ] && return 0
            sleep 0.2
        done
        echo "FAIL: $name console: no '$text' ($3)"
        failed=1
        return 1
    }
    # What is typed before the engine has set its console up is discarded
    # with the events queued before it started, as on Windows: ask until it
    # answers.
    started() {
        local deadline=$((SECONDS + 120))
        while [ "$SECONDS" -lt "$deadline" ]; do
            type_line isready
            sleep 2
            [ "$(seen readyok)" -ge 1 ] && return 0
        done
        echo "FAIL: $name console: no readyok to isready"
        failed=1
        return 1
    }
    local ok=no
    {
        started && local ready=$(seen readyok) &&
            type_line uci && shows uciok 1 "uci" &&
            type_line "position startpos" && type_line "go infinite" && shows infodepth3 1 "go infinite" &&
            type_line isready && shows readyok $((ready + 1)) "isready typed during a search" &&
            type_line stop && shows bestmove 1 "stop typed during a search" &&
            printf 'go infinite\risready\r' >&"$to_console" && shows readyok $((ready + 2)) "isready typed along with go" &&
            type_line stop && shows bestmove 2 "the second stop" &&
            type_line quit && ok=yes
    } || true
    # After a failure the engine may still be searching: end it.
    [ "$ok" = yes ] || kill "$pid" 2>/dev/null || true
    exec {to_console}>&-
    if ! wait "$pid"; then
        [ "$ok" = yes ] && echo "FAIL: $name console: quit did not end the engine with status 0"
        failed=1
    elif [ "$ok" = yes ]; then
        echo "$name console: uci, go infinite, isready and stop typed during searches, quit: answered"
    fi
}

check_set build-win64 tovrik.exe "64-bit Windows"

# The profile-guided engines, their training bench run under wine: the
# same search as every other build.
pgo_check() {
    local dir=$1 toolchain=$2 exe=$3 name=$4 sig
    echo "=== build $dir (profile-guided, trained under wine)"
    cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVRIK_PGO=ON -DTOVRIK_TESTS=OFF \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=timeout;$limit;wine" >/dev/null
    # Quiet unless it fails: the training is a whole build of its own.
    if ! cmake --build "$dir" -j"$jobs" --target tovrik >"$dir/build.log" 2>&1; then
        tail -30 "$dir/build.log"
    fi
    sig=$(run_in "$dir/run" wine "../$exe" bench | signature) || true
    echo "$name, profile-guided: $sig"
    if [ "$sig" != "$ref_sig" ]; then
        echo "FAIL: the profile-guided $name bench signature differs from the Linux one"
        failed=1
    fi
}

pgo_check build-win64-pgo cmake/mingw-x86_64.cmake tovrik.exe "64-bit Windows"
if [ "$have32" = yes ] && run_in build-win32/probe wine ../tovrik-bench.exe 1 >/dev/null 2>&1; then
    check_set build-win32 tovrik32.exe "32-bit Windows"
    pgo_check build-win32-pgo cmake/mingw-i686.cmake tovrik32.exe "32-bit Windows"
else
    echo "=== 32-bit Windows: built in build-win32 but not run (wine32 is not available on this machine)"
fi

if [ "$failed" -ne 0 ]; then
    echo "Windows builds failed"
    exit 1
fi
echo "Windows builds passed"
