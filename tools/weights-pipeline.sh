#!/usr/bin/env bash
# Regenerates the weights of Parameters.txt end to end: seeded games (Tovrik
# against itself and against Debian's engines at a fixed depth), teacher
# labels from Debian's stockfish, the fit with tovrik-tune, and the acceptance
# match of the fitted file against the shipped one with fastchess (SPRT).
#
#   tools/weights-pipeline.sh STEP [STEP...]      steps: deps games label fit match all
#
# Every step is resumable: finished chunks are kept and skipped, so a stopped
# step is started again with the same command. Output goes to $OUT (default
# weights-work/ in the repository, which git ignores); nothing there is meant
# for git. Settings by environment: JOBS (parallel processes, 6), CHUNKS (game
# chunks, 120, each 3 rounds of the openings with both colours: 354 games),
# DEPTH (5), SEED (1), TEACHER_NODES (stockfish nodes per position, 20000),
# HOLDOUT (percent, 10), MINUTES (fit time, 30), FASTCHESS (match runner path),
# TC (10+0.1), MAXGAMES (SPRT cap, 4000).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${OUT:-$ROOT/weights-work}
JOBS=${JOBS:-6}
CHUNKS=${CHUNKS:-120}
DEPTH=${DEPTH:-5}
SEED=${SEED:-1}
TEACHER_NODES=${TEACHER_NODES:-20000}
HOLDOUT=${HOLDOUT:-10}
MINUTES=${MINUTES:-30}
TC=${TC:-10+0.1}
MAXGAMES=${MAXGAMES:-4000}
BUILD=${BUILD:-$ROOT/build}
mkdir -p "$OUT"

log() { echo "[$(date -u +%H:%M:%S)] $*"; }

step_deps() {
    if ! command -v /usr/games/stockfish >/dev/null || ! command -v /usr/games/toga2 >/dev/null ||
        ! command -v /usr/games/glaurung >/dev/null; then
        apt-get update
        apt-get install -y stockfish toga2 glaurung
    fi
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$BUILD" -j"$JOBS"
}

# One chunk of games; its kind (opponent) and random plies follow its number.
play_chunk() {
    local k=$1 dir=$OUT/games
    local file=$dir/chunk-$k.txt
    [ -f "$file" ] && return 0
    local opp=()
    case $((k % 8)) in
        5) opp=(--opponent /usr/games/toga2 --opponent-option OwnBook=false) ;;
        6) opp=(--opponent /usr/games/glaurung --opponent-option Threads=1 --opponent-option OwnBook=false) ;;
        7) opp=(--opponent /usr/games/stockfish --opponent-option Threads=1) ;;
    esac
    local plies=$((6 + k % 5))
    rm -f "$file.tmp"
    (cd "$ROOT" && "$BUILD/tovrik-selfplay" --depth "$DEPTH" --rounds 3 --random-plies "$plies" \
        --seed $((SEED * 100000 + k)) --record "$file.tmp" "${opp[@]}") > "$dir/chunk-$k.log" 2>&1
    mv "$file.tmp" "$file"
    log "games chunk $k: $(grep -c '^game' "$dir/chunk-$k.log") games, $(wc -l < "$file") positions"
}

step_games() {
    mkdir -p "$OUT/games"
    log "games: $CHUNKS chunks on $JOBS processes at depth $DEPTH"
    export -f play_chunk log
    export OUT ROOT BUILD DEPTH SEED
    seq 0 $((CHUNKS - 1)) | xargs -P "$JOBS" -I{} bash -c 'play_chunk {}'
    log "games done: $(cat "$OUT"/games/chunk-*.txt | wc -l) positions"
}

step_all() {
    step_deps
    step_games
    step_label
    step_fit
    step_match
}

[ $# -gt 0 ] || { sed -n 2,16p "$0"; exit 2; }
for s in "$@"; do "step_$s"; done
