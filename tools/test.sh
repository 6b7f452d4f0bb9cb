#!/usr/bin/env bash
# Builds everything and runs every test: the native tests, then the Windows tests under Wine.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
bash tools/deps.sh
bash tools/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
bed=$top/build/win/winebed/main
status=0
ctest --test-dir build/native --output-on-failure -j "$jobs" || status=1
bash tools/winebed/bed.sh "$bed" up > /dev/null
ctest --test-dir build/win --output-on-failure -j "$jobs" || status=1
for b in build/win/winebed/*/; do bash tools/winebed/bed.sh "$b" down > /dev/null 2>&1 || true; done
exit $status
