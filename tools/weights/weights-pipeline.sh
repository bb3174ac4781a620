#!/usr/bin/env bash
# Regenerates the weights of Parameters.txt end to end: seeded games (Tovrik
# against itself and against Debian's engines at a fixed depth), teacher
# labels from Debian's stockfish, the fit with tovrik-tune, and the acceptance
# match of the fitted file against the shipped one (SPRT), and the
# game-driven tuning of the numbers (SPSA), the games on the farm below.
#
#   tools/weights/weights-pipeline.sh STEP [STEP...]    steps: deps games label fit defender match peers sts spsa all
#
# Every step is resumable: finished chunks are kept and skipped, so a stopped
# step is started again with the same command. Output goes to $OUT (default
# weights-work/ in the repository, which git ignores); nothing there is meant
# for git. Settings by environment: JOBS (parallel processes, 6), CHUNKS (game
# chunks, 170, each 3 rounds of the openings with both colours: 354 games),
# DEPTH (5), SEED (1), TEACHER_NODES (stockfish nodes per position, 1500),
# HOLDOUT (percent, 10), MINUTES (time cap of each fit, 30), BLENDS ("0 0.5"),
# SELECT_STEPS (300), SELECT_BATCH (60000), ADAM_STEPS (0: the best select fit
# is the candidate; else a further fit of the best blend from the start on all
# processes), BATCH (60000), RATE (0.8), PASSES (coordinate-walk passes after
# Adam, 0), FASTCHESS (the local workers' match runner, else fastchess on PATH), TC (10+0.1), MAXGAMES (SPRT cap,
# 4000), KEEP_SIGNS (1: fit with --keep-signs; set it empty for a fit
# without), PEER_TC (10+0.1), PEER_GAMES (games against each peer,
# 200), PEER_JOBS (local workers of the peer match, JOBS), PEER_PARAMS (the
# weights file to measure, Parameters.txt) and PEER_NAME (its folder name);
# STS_PARAMS (the weights file of the sts step, Parameters.txt) and
# STS_MS (its time a position, 200); SPSA_STAGES (the stages of the spsa
# step, "1 2"), SPSA_PARAMS (stage 1's starting file, Parameters.txt),
# SPSA_JOBS (steps at once, 4), SPSA_NODES (nodes a move, 100000; 0
# plays at SPSA_TC, 5+0.05), SPSA_STEPS1 (game pairs of stage 1, 2500),
# SPSA_STEPS2 (of stage 2, 20000), SPSA_STEPS3 (of stage 3, 3000) and
# SPSA_TC3 (stage 3's clock, 5+0.05).
#
# The steps that play games (games, match, peers, spsa) hand them in batches
# to tools/weights/farm.py: a local Dask cluster of JOBS worker processes, or the
# cluster at FARM=tcp://HOST:8786 (dask-scheduler there, dask-worker
# tcp://HOST:8786 on each machine); each worker plays with fastchess when it
# has one (FASTCHESS or PATH), else with tovrik-selfplay. ROUNDS (rounds of
# the openings a games chunk, 3), OPENINGS_PER_CHUNK (all), MATCH_BATCH
# (games a batch of the match, 16), PEER_BATCH (of the peers, 10),
# SPSA_PAIRS (game pairs a step of the spsa step, 1). FARM_PYTHON is the
# Python that has python3-distributed (/usr/bin/python3 if it does).
#
# QUICK=1 makes every default small, so that "all" runs each step end to end
# on 2 cores within 15 minutes into $OUT (default weights-work/quick): a few
# hundred games, a short fit, a short SPRT, then peers, sts and spsa. Any
# setting given still wins.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${QUICK:-0}" = 1 ]; then
    : "${OUT:=$ROOT/weights-work/quick}" "${JOBS:=2}" "${CHUNKS:=8}" "${ROUNDS:=1}" "${OPENINGS_PER_CHUNK:=20}"
    : "${TEACHER_NODES:=500}" "${MINUTES:=2}" "${SELECT_STEPS:=40}" "${SELECT_BATCH:=8000}"
    : "${TC:=1+0.01}" "${MAXGAMES:=120}" "${MATCH_BATCH:=8}"
    : "${PEER_TC:=1+0.01}" "${PEER_GAMES:=20}" "${STS_MS:=10}"
    : "${SPSA_STAGES:=1}" "${SPSA_STEPS1:=60}" "${SPSA_NODES:=3000}" "${SPSA_JOBS:=2}"
    export QUICK
fi
OUT=${OUT:-$ROOT/weights-work}
JOBS=${JOBS:-6}
CHUNKS=${CHUNKS:-170}
ROUNDS=${ROUNDS:-3}
DEPTH=${DEPTH:-5}
SEED=${SEED:-1}
TEACHER_NODES=${TEACHER_NODES:-1500}
HOLDOUT=${HOLDOUT:-10}
MINUTES=${MINUTES:-30}
TC=${TC:-10+0.1}
MAXGAMES=${MAXGAMES:-4000}
BUILD=${BUILD:-$ROOT/build}
KEEP_SIGNS=${KEEP_SIGNS-1}
mkdir -p "$OUT"

log() { echo "[$(date -u +%H:%M:%S)] $*"; }

# The Python with Dask: Debian's, when the one on PATH (maybe a pyenv one) has none.
if [ -z "${FARM_PYTHON:-}" ]; then
    FARM_PYTHON=python3
    for py in /usr/bin/python3 python3; do
        if "$py" -c 'import distributed' 2>/dev/null; then FARM_PYTHON=$py; break; fi
    done
fi
# farm COMMAND ARGS...: later arguments override the --jobs and --seed given here.
farm() { BUILD=$BUILD "$FARM_PYTHON" "$ROOT/tools/weights/farm.py" "$1" --jobs "$JOBS" --seed "$SEED" "${@:2}"; }

step_deps() {
    if ! command -v /usr/games/stockfish >/dev/null || ! command -v /usr/games/toga2 >/dev/null ||
        ! command -v /usr/games/glaurung >/dev/null || ! /usr/bin/python3 -c 'import distributed' 2>/dev/null; then
        apt-get update
        apt-get install -y stockfish toga2 glaurung python3-distributed
    fi
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release
    if [ "${QUICK:-0}" = 1 ]; then
        cmake --build "$BUILD" -j"$JOBS" --target tovrik tovrik-selfplay tovrik-tune
    else
        cmake --build "$BUILD" -j"$JOBS"
    fi
}

# The chunks of games on the farm (tools/weights/farm.py: a local cluster of JOBS
# workers, or the cluster at FARM); chunk k's opponent and random plies follow
# k. A chunk that was stopped or failed keeps no file, so that the next run
# plays it again in full.
step_games() {
    mkdir -p "$OUT/games" "$OUT/prev"
    [ -f "$OUT/prev/Parameters.txt" ] || git -C "$ROOT" show "${PREV_WEIGHTS:-bf95a44^}:Parameters.txt" > "$OUT/prev/Parameters.txt"
    log "games: $CHUNKS chunks at depth $DEPTH, $ROUNDS rounds of ${OPENINGS_PER_CHUNK:-all} openings"
    farm chunks --dir "$OUT/games" --chunks "$CHUNKS" --depth "$DEPTH" --seed "$SEED" --rounds "$ROUNDS" \
        ${OPENINGS_PER_CHUNK:+--openings-per-chunk "$OPENINGS_PER_CHUNK"} --prev "$OUT/prev/Parameters.txt"
    log "games done: $(cat "$OUT"/games/chunk-*.txt | wc -l) positions"
}

# The distinct quiet positions of one finished chunk of games, then the
# teacher's scores of them. Equal positions of different chunks are rare
# (each chunk has its own seed) and are not looked for.
label_chunk() {
    local k=$1
    local out=$OUT/labels/chunk-$k.txt
    [ -f "$out" ] && return 0
    # The labeller keeps its finished blocks until it has written $out.
    "$BUILD/tovrik-tune" --prepare "$OUT/quiet/chunk-$k.txt" "$OUT/games/chunk-$k.txt" > "$OUT/quiet/chunk-$k.log" &&
        python3 "$ROOT/tools/weights/label-positions.py" "$OUT/quiet/chunk-$k.txt" "$out" --engine /usr/games/stockfish \
            --nodes "$TEACHER_NODES" --jobs 1 --block 1000000 > "$OUT/labels/chunk-$k.log" 2>&1 ||
        { log "labels chunk $k: stopped or failed, see $OUT/labels/chunk-$k.log"; return 1; }
    rm -rf "$out.blocks"
    log "labels chunk $k: $(wc -l < "$out") positions"
}

# Labels every chunk the games step has finished so far (it may run while
# games are still being played, and again afterwards for the rest).
step_label() {
    local t0=$SECONDS
    mkdir -p "$OUT/quiet" "$OUT/labels"
    export -f label_chunk log
    export OUT ROOT BUILD TEACHER_NODES
    ls "$OUT"/games/ | sed -n 's/^chunk-\([0-9]*\)\.txt$/\1/p' | sort -n |
        xargs -P "$JOBS" -I{} bash -c 'label_chunk {}'
    log "labelled: $(cat "$OUT"/labels/chunk-*.txt | wc -l) positions ($(du -ch "$OUT"/labels/chunk-*.txt | tail -1 | cut -f1)) in $((SECONDS - t0)) s"
}

# A short fit for each blend of game result and teacher (BLENDS), in
# parallel on a share of the processes each; the blend with the lowest
# held-out loss against the game results is then fitted in full on all of
# them and becomes the candidate.
fit_one() {
    local name=$1 blend=$2 threads=$3 steps=$4 batch=$5
    [ -f "$OUT/fit/$name.done" ] && return 0
    "$BUILD/tovrik-tune" --params "$ROOT/Parameters.txt" --out "$OUT/fit/$name.txt" --threads "$threads" \
        --holdout "$HOLDOUT" --blend "$blend" --adam "$steps" --batch "$batch" --rate "${RATE:-0.8}" \
        --passes "${PASSES:-0}" --minutes "$MINUTES" ${KEEP_SIGNS:+--keep-signs} --sanity \
        "$OUT"/labels/chunk-*.txt > "$OUT/fit/$name.log" 2>&1
    touch "$OUT/fit/$name.done"
}

step_fit() {
    local blends=${BLENDS:-0 0.5} n=0
    for b in $blends; do n=$((n + 1)); done
    local threads=$(( JOBS / n > 0 ? JOBS / n : 1 ))
    mkdir -p "$OUT/fit"
    log "fit: blends $blends, ${SELECT_STEPS:-300} steps each on $threads threads"
    for b in $blends; do fit_one "select-$b" "$b" "$threads" "${SELECT_STEPS:-300}" "${SELECT_BATCH:-60000}" & done
    wait
    local best="" bestLoss=""
    for b in $blends; do
        local loss
        loss=$(grep '^final:' "$OUT/fit/select-$b.log" | sed 's/.*results \([0-9.]*\).*/\1/')
        log "blend $b: held-out loss against the game results $loss"
        if [ -z "$best" ] || awk "BEGIN{exit !($loss < $bestLoss)}"; then best=$b bestLoss=$loss; fi
    done
    local final=select-$best
    if [ "${ADAM_STEPS:-0}" -gt 0 ]; then
        log "fit: blend $best, $ADAM_STEPS steps on $JOBS threads"
        fit_one "final" "$best" "$JOBS" "$ADAM_STEPS" "${BATCH:-60000}"
        final=final
    fi
    grep -v '^  ' "$OUT/fit/$final.log" | tail -4
    mkdir -p "$OUT/candidate"
    cp "$OUT/fit/$final.txt" "$OUT/candidate/Parameters.txt"
    echo "$best" > "$OUT/candidate/blend"
    log "candidate: $OUT/candidate/Parameters.txt (blend $best)"
}

# The training loss of weights file $1 at blend $2, empty when the tuner
# refuses the file.
training_loss() {
    "$BUILD/tovrik-tune" --params "$1" --threads "$JOBS" --holdout "$HOLDOUT" --blend "$2" --loss-only \
        "$OUT"/labels/chunk-*.txt 2>/dev/null | sed -n 's/^K = .*training loss \([0-9.]*\).*/\1/p'
}

# The fit moves one number at a time and so stops where the first of a
# curve's numbers meets the loader's bound. The defender curve
# (x * n^y + z) * 30 reaches that bound at its last entry: this step tries
# exponents along the bound (x chosen so that entry 7 stays below 5000) and
# keeps the one of least training loss, if it beats the fitted curve.
step_defender() {
    local cand=$OUT/candidate/Parameters.txt blend dir=$OUT/defender
    blend=$(cat "$OUT/candidate/blend" 2>/dev/null || echo 0.5)
    mkdir -p "$dir"
    local current z best="" bestLoss
    current=$(grep -o '<NON_PAWN_DEFENDER_VALUE> [-0-9. ]*' "$cand")
    z=$(echo "$current" | awk '{print $4}')
    bestLoss=$(training_loss "$cand" "$blend")
    log "defender: fitted curve ${current#* }, training loss ${bestLoss:-refused}"
    bestLoss=${bestLoss:-1e9}
    for y in 0 0.1 0.2 0.3 0.4 0.5 0.7 0.9 1.1; do
        local x loss file=$dir/y-$y.txt
        x=$(awk -v y="$y" -v z="$z" 'BEGIN { printf "%.3f", (5000 / 30 - z - 0.05) / 7 ^ y - 0.001 }')
        sed "s|$current|<NON_PAWN_DEFENDER_VALUE> $x $y $z |" "$cand" > "$file"
        loss=$(training_loss "$file" "$blend")
        log "defender: $x $y $z, training loss ${loss:-refused}"
        if [ -n "$loss" ] && awk "BEGIN{exit !($loss < $bestLoss)}"; then best=$file bestLoss=$loss; fi
    done
    [ -n "$best" ] && cp "$best" "$cand"
    log "defender: candidate curve $(grep -o '<NON_PAWN_DEFENDER_VALUE> [-0-9. ]*' "$cand")"
}

# SPRT of the candidate against the shipped file: the same binary in two
# engine folders, each with its own Parameters.txt, in batches of MATCH_BATCH
# games on the farm, the LLR after each batch; it stops when the SPRT decides
# or at MAXGAMES. CANDIDATE names another candidate file and MATCH its match
# folder, so that several candidates can be tested at once.
step_match() {
    local name=${MATCH:-match}
    local dir=$OUT/$name
    local cand=${CANDIDATE:-$OUT/candidate/Parameters.txt}
    mkdir -p "$dir" "$OUT/bin"
    # A copy of the engine, so that a rebuild during the match changes nothing.
    cp "$BUILD/tovrik" "$OUT/bin/tovrik-$name"
    log "match: $cand against the shipped file at $TC, SPRT elo0 0 elo1 5 alpha 0.05 beta 0.05"
    farm match --dir "$dir" --binary "$OUT/bin/tovrik-$name" --engine name=candidate,weights="$cand" \
        --engine name=base,weights="$ROOT/Parameters.txt" --tc "$TC" --games "$MAXGAMES" \
        --batch "${MATCH_BATCH:-16}" --sprt --elo0 0 --elo1 5 --alpha 0.05 --beta 0.05 | tee -a "$dir/match.log"
    python3 "$ROOT/tools/measure/pgn-depths.py" "$dir/games.pgn" || true
}

# The shipped file (or PEER_PARAMS) against Toga II and Glaurung (Debian
# packages, on every worker) at PEER_TC, PEER_GAMES games each from the
# openings with both colours, in batches of PEER_BATCH games on the farm;
# the results go to peers/PEER_NAME-PEER_TC/PEER.
step_peers() {
    local tc=${PEER_TC:-10+0.1}
    local dir=$OUT/peers/${PEER_NAME:-shipped}-$tc
    mkdir -p "$dir/weights" "$OUT/bin"
    cp "${PEER_PARAMS:-$ROOT/Parameters.txt}" "$dir/weights/Parameters.txt"
    [ -x "$OUT/bin/tovrik-peers" ] || cp "$BUILD/tovrik" "$OUT/bin/tovrik-peers"
    for peer in toga2 glaurung; do
        [ -f "$dir/$peer.done" ] && continue
        local opts=option.OwnBook=false
        [ "$peer" = glaurung ] && opts+=,option.Threads=1
        log "peers: tovrik against $peer at $tc, ${PEER_GAMES:-200} games"
        farm peers --dir "$dir/$peer" --binary "$OUT/bin/tovrik-peers" \
            --engine name=tovrik,weights="$dir/weights/Parameters.txt" \
            --engine name=$peer,cmd=/usr/games/$peer,$opts --tc "$tc" --games "${PEER_GAMES:-200}" \
            --batch "${PEER_BATCH:-10}" --jobs "${PEER_JOBS:-$JOBS}" > "$dir/$peer.log" 2>&1 || { tail -3 "$dir/$peer.log"; return 1; }
        grep "result" "$dir/$peer.log" | tail -1
        touch "$dir/$peer.done"
    done
}

# The Strategic Test Suite at STS_MS a position on JOBS processes: a quick
# look at a weights file between rounds (the games decide).
step_sts() {
    local params=${STS_PARAMS:-$ROOT/Parameters.txt}
    local dir=$OUT/sts/$(basename "$params" .txt)
    mkdir -p "$dir"
    cp "$params" "$dir/Parameters.txt"
    log "sts: $params at ${STS_MS:-200} ms a position on $JOBS processes"
    python3 "$ROOT/tools/measure/sts.py" --engine "$BUILD/tovrik" --workdir "$dir" --movetime "${STS_MS:-200}" \
        --jobs "$JOBS" | tee "$dir/sts.txt"
}

# SPSA by game pairs (tools/weights/spsa.py, each step a batch of SPSA_PAIRS pairs
# on the farm, SPSA_JOBS steps at once): stage 1 one factor for each group of
# weights from SPSA_PARAMS, stage 2 every number from stage 1's best file,
# stage 3 the group factors again from stage 1's best file but on the clock
# (a fixed node count is far shorter than the acceptance games' moves, and
# stage 2's numbers fitted it). Stage 3's seed is SEED + 2, so that its signs
# and openings are not stage 1's.
# Each stage resumes from its state file in $OUT/spsa/stageN (its seed, clock
# and gains are those it started with; the jobs and the step count follow
# the settings), and a finished stage returns at once.
step_spsa() {
    local dir=$OUT/spsa
    mkdir -p "$dir"
    local common=(--seed "$SEED" --jobs "${SPSA_JOBS:-4}" --nodes "${SPSA_NODES:-100000}" --tc "${SPSA_TC:-5+0.05}"
        --engine "$BUILD/tovrik" --tune "$BUILD/tovrik-tune" --selfplay "$BUILD/tovrik-selfplay"
        --pairs "${SPSA_PAIRS:-1}")
    for stage in ${SPSA_STAGES:-1 2}; do
        case $stage in
            1) log "spsa stage 1: group factors, ${SPSA_STEPS1:-2500} game pairs"
               "$FARM_PYTHON" "$ROOT/tools/weights/spsa.py" --workdir "$dir/stage1" --stage groups \
                   --params "${SPSA_PARAMS:-$ROOT/Parameters.txt}" --steps "${SPSA_STEPS1:-2500}" "${common[@]}" ;;
            2) log "spsa stage 2: every number, ${SPSA_STEPS2:-20000} game pairs"
               "$FARM_PYTHON" "$ROOT/tools/weights/spsa.py" --workdir "$dir/stage2" --stage numbers \
                   --params "$dir/stage1/best.txt" --steps "${SPSA_STEPS2:-20000}" "${common[@]}" ;;
            3) log "spsa stage 3: group factors at ${SPSA_TC3:-5+0.05}, ${SPSA_STEPS3:-3000} game pairs"
               "$FARM_PYTHON" "$ROOT/tools/weights/spsa.py" --workdir "$dir/stage3" --stage groups \
                   --params "$dir/stage1/best.txt" --steps "${SPSA_STEPS3:-3000}" "${common[@]}" \
                   --seed $((SEED + 2)) --nodes 0 --tc "${SPSA_TC3:-5+0.05}" ;;
        esac
    done
}

step_all() {
    local t0=$SECONDS
    step_deps
    step_games
    step_label
    step_fit
    step_defender
    step_match
    # The quick mode shows every step once.
    if [ "${QUICK:-0}" = 1 ]; then
        step_peers
        step_sts
        step_spsa
    fi
    log "all steps done in $(( (SECONDS - t0) / 60 )) min $(( (SECONDS - t0) % 60 )) s"
}

[ $# -gt 0 ] || { sed -n 2,17p "$0"; exit 2; }
for s in "$@"; do "step_$s"; done
