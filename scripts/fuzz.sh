#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang and the sanitizers and
# runs each for a given time from its seed corpus:
#   scripts/fuzz.sh [SECONDS] [HARNESS...]      (default 30 s, all harnesses)
# New inputs go to a git-ignored working corpus (build-fuzz/corpus/NAME),
# crashes to build-fuzz/crashes/NAME; the run fails if any harness fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(fen weights commands)
jobs=${JOBS:-3}

source scripts/common.sh
install_missing build-fuzz/apt.log clang libclang-rt-14-dev

build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOVRIK_FUZZ=ON -DTOVRIK_SANITIZE=ON \
    -DTOVRIK_TESTS=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz-$h"); done
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for h in "${harnesses[@]}"; do
    corpus=$build/corpus/$h
    crashes=$build/crashes/$h
    work=$build/rundir/$h  # the weights harness writes Parameters.txt here
    mkdir -p "$corpus" "$crashes" "$work"
    echo "=== fuzz $h for ${seconds}s"
    if ! (cd "$work" && "$root/$build/fuzz/fuzz-$h" -max_total_time="$seconds" -close_fd_mask=1 \
            -rss_limit_mb=4096 -artifact_prefix="$root/$crashes/" -print_final_stats=1 \
            "$root/$corpus" "$root/fuzz/corpus/$h" 2>"$root/$build/$h.log"); then
        echo "fuzz $h failed; see $build/$h.log and $crashes"
        tail -40 "$build/$h.log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$h.log" | tail -2 || true
done
exit $status
