#!/usr/bin/env bash
# Builds and starts the configurator; arguments go to the program (a file to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZRX_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
exec "$build/bin/ZRX_3" "$@"
