#!/usr/bin/env bash
# Builds Tamrel and starts it under Wine (on the X display of the caller, or on Xvfb when there
# is none), with a pseudo-terminal receiver on COM3. Tamrel runs until its window is closed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
bash tools/deps.sh
bash tools/build.sh
bed=$top/build/win/winebed/run
bash tools/winebed/bed.sh "$bed" up
eval "$(bash tools/winebed/bed.sh "$bed" env)"
echo "Tamrel runs on display $DISPLAY"
link=$bed/receiver-pty
rm -f "$link" "$link.peer"
socat pty,raw,echo=0,link="$link" pty,raw,echo=0,link="$link.peer" &
socat_pid=$!
trap 'kill $socat_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "$link" ] && break; sleep 0.1; done
bash tools/winebed/bed.sh "$bed" ports-reset
bash tools/winebed/bed.sh "$bed" port 3 "$link"
wine build/win/bin/Tamrel.exe
