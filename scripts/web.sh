#!/usr/bin/env bash
# The page in the browser: installs what is missing (Debian's chromium, node
# and npm, and emscripten for the engine), builds the page (make web: the
# wasm engine, npm ci, the bundle, the engine files beside it), runs the
# page's own tests under node, then the browser test: Debian's chromium,
# headless, driven by puppeteer-core against the page served on 127.0.0.1.
#
# Environment: JOBS (parallel jobs of the wasm build); CHROMIUM (the browser,
# else chromium on PATH); TOVRIK_WEB_SEED (the random mover's seed of the
# browser test's game, printed with each run); TOVRIK_WEB_SHOTS (the folder
# of the screenshots, default build-web/screenshots; reports/web renews the
# committed ones).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-2}
source scripts/common.sh

install_packages() {
    local missing=()
    dpkg -s chromium >/dev/null 2>&1 || command -v "${CHROMIUM:-chromium}" >/dev/null 2>&1 || missing+=(chromium)
    # A node from elsewhere (NodeSource's package) brings its own npm, which
    # Debian's npm package would conflict with.
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)
    command -v python3 >/dev/null 2>&1 || missing+=(python3)
    # make web builds the engine first (make wasm).
    mapfile -t -O ${#missing[@]} missing < <(not_installed cmake make emscripten node-acorn)
    apt_install build-web/apt.log "${missing[@]}"
}

install_packages
echo "=== build the page (make web)"
make --no-print-directory web JOBS="$jobs"
echo "=== page tests (node)"
(cd web && npm test --silent)
echo "=== browser test (headless chromium)"
(cd web && node --test --test-concurrency=1 test/page.browser.mjs)
