#!/usr/bin/env bash
# Builds the WebAssembly engine with Debian's emscripten (make wasm) and
# tests it:
#   - the bench of the node-hosted engine equals the native build's
#     (TOVRIK_NATIVE, default build/tovrik, built here when missing);
#   - the node-hosted engine's UCI conversation through pipes
#     (tests/wasm/protocol_check.py): isready, a split line, stop,
#     ponderhit and quit during a search, a clock, the end of input,
#     EvalFile from the real file system;
#   - the protocol soak of the native tests (build/test-robust, when the
#     release build has it) on build-wasm/tovrik-node, at one and four
#     threads;
#   - the browser's engines behind web/tovrik-worker.js, in a node worker
#     thread dressed as a Web Worker (tests/wasm/worker_check.js): the
#     single-threaded one, and the threaded one of isolated pages.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
native=${TOVRIK_NATIVE:-build/tovrik}

source scripts/common.sh
mkdir -p build-wasm
install_missing build-wasm/apt.log cmake make python3 emscripten node-acorn nodejs

echo "=== build build-wasm (make wasm)"
make --no-print-directory wasm WASM_BUILD=build-wasm JOBS="$jobs" >build-wasm/make.log 2>&1 || {
    tail -30 build-wasm/make.log
    exit 1
}
ls -l build-wasm/tovrik.* build-wasm/engine/

echo "=== bench: node-hosted engine against $native"
if [ ! -x "$native" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$jobs" --target tovrik >/dev/null
fi
sig_native=$("$native" bench | sed -n 's/^Nodes searched: //p')
sig_wasm=$(timeout 300 node build-wasm/tovrik.js bench | sed -n 's/^Nodes searched: //p')
echo "native: $sig_native, node: $sig_wasm"
if [ -z "$sig_native" ] || [ "$sig_native" != "$sig_wasm" ]; then
    echo "the WebAssembly engine's bench differs from the native one"
    exit 1
fi

echo "=== UCI through pipes: node build-wasm/tovrik.js"
TOVRIK_ENGINE_COMMAND="node build-wasm/tovrik.js" timeout 300 python3 tests/wasm/protocol_check.py

if [ -x build/test-robust ]; then
    echo "=== protocol soak of build-wasm/tovrik-node (1 and 4 threads)"
    TOVRIK_SOAK_ENGINE="$PWD/build-wasm/tovrik-node" TOVRIK_SOAK_THREADS="1 4" timeout 900 \
        build/test-robust --gtest_filter='Soak.*' --gtest_brief=1
else
    echo "=== protocol soak skipped: no build/test-robust (the release build's tests)"
fi

echo "=== the browser's engines behind web/tovrik-worker.js: any page, a cross-origin isolated page"
timeout 120 node tests/wasm/worker_check.js build-wasm
timeout 120 node tests/wasm/worker_check.js build-wasm --isolated
