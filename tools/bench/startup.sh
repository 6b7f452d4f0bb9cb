#!/usr/bin/env bash
# The start-up benchmark: Tamrel started five times under Wine, from its start to its main window
# on the screen, (1) with the receiver simulator's TQX1.0 on COM3 and (2) with "LookForTQX" off,
# each against a bare Win32 window program started the same way. Prints each run, the medians,
# the ratio to the bare program, and one run's start-up timeline (Tamrel /timeline).
#
#   bash tools/bench/startup.sh [BUILD_DIR]      (default build/win; build it first)
#
# Runs in the build's test bed (winebed/main, or TAMREL_BED). Tamrel keeps its settings there;
# "LookForTQX" is given back its value afterwards.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build/win}" && pwd)
native=${TAMREL_NATIVE_DIR:-$top/build/native}
bed=${TAMREL_BED:-$build/winebed/main}
bench=$build/tools/bench
for f in "$build/bin/Tamrel.exe" "$bench/startup_bench.exe" "$bench/bare_window.exe" "$native/bin/tamrel-rxsim"; do
    [ -f "$f" ] || { echo "startup.sh: $f is missing: build first" >&2; exit 1; }
done

bash "$top/tools/winebed/bed.sh" "$bed" up
eval "$(bash "$top/tools/winebed/bed.sh" "$bed" env)"
key='HKCU\Software\Quillon\VORazuru'
saved=$(wine reg query "$key" /v LookForTQX 2>/dev/null | tr -d '\r' | awk '$1 == "LookForTQX" {print $3}' || true)
# shellcheck source=../winebed/procs.sh
. "$top/tools/winebed/procs.sh"
# the simulator, by its id and start time: ended only while the id still names it
sim_pid=
sim_start=
finish() {
    [ -n "$sim_pid" ] && signal_if_same "$sim_pid" "$sim_start" TERM
    if [ -n "$saved" ]; then
        wine reg add "$key" /v LookForTQX /t REG_DWORD /d $((saved)) /f > /dev/null 2>&1 || true
    fi
    bash "$top/tools/winebed/bed.sh" "$bed" port 3 none
}
trap finish EXIT

link=$bed/bench-com3
env -u LD_PRELOAD "$native/bin/tamrel-rxsim" --link "$link" --log "$bed/bench-rxsim.log" --no-stdin > /dev/null 2>&1 &
sim_pid=$!
sim_start=$(start_time "$sim_pid")
for _ in $(seq 1 100); do [ -L "$link" ] && break; sleep 0.05; done
[ -L "$link" ] || { echo "startup.sh: the receiver simulator did not start" >&2; exit 1; }
bash "$top/tools/winebed/bed.sh" "$bed" ports-reset
bash "$top/tools/winebed/bed.sh" "$bed" port 3 "$link"

run() {
    wine "$(winepath -w "$bench/startup_bench.exe")" --timeline "$(winepath -w "$build/bin/Tamrel.exe")" Tamrel \
        "$(winepath -w "$bench/bare_window.exe")" "Bare window" 2>&1 | tr -d '\r' | sed 's/^/  /'
}

echo "TQX1.0 on COM3 (the receiver simulator):"
wine reg add "$key" /v LookForTQX /t REG_DWORD /d 1 /f > /dev/null 2>&1
run
echo "\"LookForTQX\" off:"
wine reg add "$key" /v LookForTQX /t REG_DWORD /d 0 /f > /dev/null 2>&1
run
