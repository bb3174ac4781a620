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
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -x build/tovrik ] && [[ " $* " != *" --engine "* ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"${JOBS:-2}" --target tovrik
fi
exec python3 tools/measure/replytime.py "$@"
