#!/usr/bin/env bash
# Builds everything and runs every test: the native tests, then the Windows tests under Wine.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
bash tools/deps.sh
bash tools/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
status=0
ctest --test-dir build/native --output-on-failure -j "$jobs" || status=1
# The Windows tests run in several test beds side by side (cmake/Windows.cmake): bring them all
# up at once before the tests start.
pids=()
while read -r name; do
    [ -n "$name" ] || continue
    bash tools/winebed/bed.sh "build/win/winebed/$name" up > /dev/null & pids+=($!)
done < build/win/test-beds.txt
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
ctest --test-dir build/win --output-on-failure -j "$jobs" || status=1
for b in build/win/winebed/*/; do bash tools/winebed/bed.sh "$b" down > /dev/null 2>&1 || true; done
exit $status
