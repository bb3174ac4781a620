#!/usr/bin/env bash
# Runs the reply-time benchmark (tools/measure/replytime.py) on the engine binary,
# installing Python 3 (and Stockfish, which lists the legal moves when the
# position file is regenerated) through apt-get when they are missing.
#   scripts/replytime.sh [ARGS...]   (see tools/measure/replytime.py --help)
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v python3 >/dev/null 2>&1 || missing+=(python3)
if [[ " $* " == *" --generate "* ]] && [ ! -x /usr/games/stockfish ] && ! command -v stockfish >/dev/null 2>&1; then
    missing+=(stockfish)
fi
source scripts/common.sh
apt_install build/apt.log "${missing[@]}"
if [ ! -x build/tovrik ] && [[ " $* " != *" --engine "* ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"${JOBS:-2}" --target tovrik
fi
exec python3 tools/measure/replytime.py "$@"
