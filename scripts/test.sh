#!/usr/bin/env bash
# Builds everything and runs every test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZRX_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${ZRX_JOBS:-$(nproc)}" --timeout 900
# Every fuzz target keeps building with clang and its seeds stay clean under the sanitizers.
"$root/scripts/fuzz.sh" 0
