#!/usr/bin/env bash
# Builds the desktop program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target vexorin vexorin-check
exec "$root/build/release/gui/main/vexorin" "$@"
