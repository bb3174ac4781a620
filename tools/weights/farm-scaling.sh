#!/usr/bin/env bash
# Games a minute of the farm (tools/weights/farm.py, a local cluster of N
# worker processes) against fastchess alone at -concurrency N, the way the
# pipeline's match step played before the farm: the shipped weights against
# themselves, GAMES games at TC, for each N of COUNTS. The farm's time is the
# client's whole run (cluster start included) and its own count of the
# batches' time; the workers play with fastchess, as fastchess alone does.
#
#   tools/weights/farm-scaling.sh    GAMES (48), TC (1+0.01), COUNTS ("1 2 3"),
#                                    BATCH (games a batch, 8), OUT (build/farm-scaling)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$ROOT/build}
OUT=${OUT:-$BUILD/farm-scaling}
GAMES=${GAMES:-48}
TC=${TC:-1+0.01}
BATCH=${BATCH:-8}
FASTCHESS=${FASTCHESS:-$(command -v fastchess)}
PY=/usr/bin/python3
rm -rf "$OUT"
mkdir -p "$OUT/engine"
OUT=$(cd "$OUT" && pwd)
cp "$ROOT/Parameters.txt" "$OUT/engine/"

rate() { awk -v g="$1" -v s="$2" 'BEGIN { printf "%.1f", 60 * g / s }'; }

printf "%-8s %-26s %8s %10s\n" workers runner seconds games/min
for n in ${COUNTS:-1 2 3}; do
    dir=$OUT/fastchess-$n
    mkdir -p "$dir"
    t0=$(date +%s.%N)
    (cd "$dir" && "$FASTCHESS" -engine cmd="$BUILD/tovrik" name=a dir="$OUT/engine" \
        -engine cmd="$BUILD/tovrik" name=b dir="$OUT/engine" -each tc="$TC" option.Hash=16 \
        -openings file="$ROOT/data/openings.epd" format=epd order=random -srand 1 \
        -repeat -rounds $((GAMES / 2)) -concurrency "$n" -pgnout file="$dir/games.pgn" > "$dir/log" 2>&1)
    t1=$(date +%s.%N)
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    printf "%-8s %-26s %8.1f %10s\n" "$n" "fastchess -concurrency $n" "$s" "$(rate "$GAMES" "$s")"

    dir=$OUT/farm-$n
    t0=$(date +%s.%N)
    FASTCHESS=$FASTCHESS BUILD=$BUILD $PY "$ROOT/tools/weights/farm.py" match --dir "$dir" --jobs "$n" \
        --engine name=a,weights="$ROOT/Parameters.txt" --engine name=b,weights="$ROOT/Parameters.txt" \
        --tc "$TC" --games "$GAMES" --batch "$BATCH" > "$dir.log" 2>&1
    t1=$(date +%s.%N)
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    # From the first batch sent to the last result (the cluster's start and stop left out).
    played=$($PY - "$dir/state.json" <<'EOF'
import json, sys
done = json.load(open(sys.argv[1]))["done"].values()
print(sum(sum(r["wdl"]) for r in done), "%.1f" % sum(r["seconds"] for r in done))
EOF
)
    printf "%-8s %-26s %8.1f %10s   (batches' own time %s s over %s games)\n" "$n" "farm, $n local workers" "$s" \
        "$(rate "$GAMES" "$s")" "${played#* }" "${played% *}"
done
