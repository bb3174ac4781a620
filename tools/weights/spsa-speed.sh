#!/bin/sh
# Games a minute of tools/weights/spsa.py handing the numbers over by
# setoption (one engine folder) against the folder method it replaced (a
# weights file per side, each engine started in its own folder; the tuner as
# of commit ffc7417, then tools/spsa.py), on the same cores: the numbers
# stage, PAIRS game pairs each at NODES nodes a move, JOBS pairs at once, one
# run after the other.
#   tools/weights/spsa-speed.sh [PAIRS] [NODES] [JOBS]
# Run from the repository root after a build; fastchess on PATH. The runs
# go to weights-work/spsa-speed/.
set -e
PAIRS=${1:-300}
NODES=${2:-20000}
JOBS=${3:-3}
out=weights-work/spsa-speed
rm -rf "$out"
mkdir -p "$out"
git show ffc7417:tools/spsa.py > "$out/spsa_folders.py"
for method in folders setoption; do
    script=tools/weights/spsa.py
    [ "$method" = folders ] && script="$out/spsa_folders.py"
    nice python3 "$script" --workdir "$out/$method" --stage numbers --steps "$PAIRS" --nodes "$NODES" \
        --jobs "$JOBS" --log-every 50 --best-every 1000 --params Parameters.txt --engine build/tovrik \
        --tune build/tovrik-tune --openings data/openings.epd > "$out/$method.txt" 2>&1
    grep "games/min" "$out/$method.txt" | tail -1 | sed "s/^/$method: /"
    python3 tools/weights/spsa.py --workdir "$out/$method" --summary | head -3 | sed "s/^/$method: /"
done
