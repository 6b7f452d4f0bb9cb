#!/usr/bin/env bash
# Runs the Windows tests of a built tree again and again with a load beside them, to bring out
# the failures that only a busy machine shows.
#
#   bash tools/loaded-runs.sh [-n RUNS] [-l LOAD] [-j JOBS] [-- CTEST ARGS...]
#
#   -n RUNS   how many runs of the suite (3)
#   -l LOAD   the arguments of stress(1) for the load beside each run
#             ("--cpu N --io 2 --vm 2 --vm-bytes 256M", N the number of processors);
#             "none" runs without a load
#   -j JOBS   ctest's parallel jobs (the number of processors, as tools/test.sh runs them)
#   -f N      N more processes that start short programs without a pause, as parallel builds
#             do (0): process ids then come round again within seconds
#
# The tree must be built (tools/build.sh). Every bed comes up before each run and goes down after
# it. Each run's whole output is kept in build/loaded-runs/run-K.log; one line per run says how
# many tests failed and which, and the last line sums the runs up.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
cpus=$(nproc 2>/dev/null || echo 2)
runs=3
load="--cpu $cpus --io 2 --vm 2 --vm-bytes 256M"
jobs=$cpus
forkers=0
while [ $# -gt 0 ]; do
    case "$1" in
        -n) runs=${2:?-n RUNS}; shift 2 ;;
        -l) load=${2:?-l LOAD}; shift 2 ;;
        -j) jobs=${2:?-j JOBS}; shift 2 ;;
        -f) forkers=${2:?-f N}; shift 2 ;;
        --) shift; break ;;
        *) echo "loaded-runs.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
[ -f build/win/test-beds.txt ] || { echo "loaded-runs.sh: build the tree first (bash tools/build.sh)" >&2; exit 2; }
# processes started on the machine so far
started() { sed -n 's/^processes //p' /proc/stat; }
if [ "$load" != none ] && ! command -v stress > /dev/null; then
    echo "loaded-runs.sh: installing stress"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq stress > /dev/null
fi
out=build/loaded-runs
mkdir -p "$out"
failed_runs=0
stress_pid=
forkers_pid=
cleanup() {
    [ -n "$stress_pid" ] && kill -- -"$stress_pid" 2> /dev/null || true
    [ -n "$forkers_pid" ] && kill -- -"$forkers_pid" 2> /dev/null || true
    for b in build/win/winebed/*/; do bash tools/winebed/bed.sh "$b" down > /dev/null 2>&1 || true; done
}
trap cleanup EXIT
for run in $(seq 1 "$runs"); do
    pids=()
    while read -r name; do
        [ -n "$name" ] || continue
        bash tools/winebed/bed.sh "build/win/winebed/$name" up > /dev/null & pids+=($!)
    done < build/win/test-beds.txt
    for pid in "${pids[@]}"; do wait "$pid"; done
    if [ "$load" != none ]; then
        # shellcheck disable=SC2086
        setsid stress $load > /dev/null 2>&1 < /dev/null &
        stress_pid=$!
    fi
    if [ "$forkers" -gt 0 ]; then
        setsid bash -c 'for _ in $(seq 1 "$1"); do ( while :; do /bin/true; done ) & done; wait' forkers "$forkers" \
            > /dev/null 2>&1 < /dev/null &
        forkers_pid=$!
    fi
    forks_before=$(started)
    log=$out/run-$run.log
    start=$(date +%s)
    status=0
    ctest --test-dir build/win --output-on-failure -j "$jobs" "$@" > "$log" 2>&1 || status=$?
    if [ -n "$stress_pid" ]; then
        kill -- -"$stress_pid" 2> /dev/null || true
        wait "$stress_pid" 2> /dev/null || true
        stress_pid=
    fi
    if [ -n "$forkers_pid" ]; then
        kill -- -"$forkers_pid" 2> /dev/null || true
        wait "$forkers_pid" 2> /dev/null || true
        forkers_pid=
    fi
    forks=$(( $(started) - forks_before ))
    for b in build/win/winebed/*/; do bash tools/winebed/bed.sh "$b" down > /dev/null 2>&1 || true; done
    failures=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" | tr '\n' ' ')
    summary=$(grep -E 'tests passed, [0-9]+ tests failed' "$log" | tail -n 1 || true)
    took=$(( $(date +%s) - start ))
    echo "run $run: ${summary:-no summary (status $status)} in $took s, $(( forks / (took > 0 ? took : 1) )) processes started a second${failures:+: $failures}"
    [ "$status" -eq 0 ] || failed_runs=$((failed_runs + 1))
done
echo "loaded-runs.sh: $failed_runs of $runs runs had a failure (logs in $out)"
