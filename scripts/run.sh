#!/usr/bin/env bash
# Builds the desktop program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
# JOBS caps the parallel jobs of the build (all cores without it).
cmake --build "$root/build/release" ${JOBS:+-j "$JOBS"} --target vexorin vexorin-check
exec "$root/build/release/gui/main/vexorin" "$@"
