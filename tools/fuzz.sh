#!/usr/bin/env bash
# Runs the fuzz targets for a given time each, on all cores, and keeps what they find.
#
#   bash tools/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
# SECONDS per target (default 600), JOBS parallel fuzzing processes per target (default: all
# cores), TARGET names such as remote_file or node_text (default: every target). The corpus of
# each target grows in fuzz-corpus/<target>/ at the top of the worktree and is used again by the
# next run; inputs that broke an invariant or crashed land in fuzz-corpus/found/. Mend the fault,
# then copy the input into tests/fuzz/regressions/<target>/ so that every test pass runs it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
seconds=600
jobs=$(nproc 2>/dev/null || echo 2)
while getopts "t:j:" opt; do
    case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [TARGET...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

bash tools/deps.sh
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/native -j "$jobs" --target fuzz_targets > /dev/null
bin=$top/build/native/fuzz
seeds=$bin/seeds
"$bin/fuzz_seeds" "$seeds" "$top/tests/fuzz/regressions" > /dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$bin"/*_fuzz; do targets+=("$(basename "$f" _fuzz)"); done
fi

corpus=$top/fuzz-corpus
found=$corpus/found
mkdir -p "$found"
summary=()
for t in "${targets[@]}"; do
    [ -x "$bin/${t}_fuzz" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
    mkdir -p "$corpus/$t"
    log=$corpus/$t.log
    echo "fuzz.sh: $t for ${seconds}s on $jobs processes (log: fuzz-corpus/$t.log)"
    # Fork mode goes on after a fault, writing each failing input to the found folder.
    start=$(date +%s)
    "$bin/${t}_fuzz" -fork="$jobs" -max_total_time="$seconds" -ignore_crashes=1 -ignore_ooms=1 \
        -ignore_timeouts=1 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$found/$t-" \
        "$corpus/$t" "$seeds/$t" > "$log" 2>&1 || true
    elapsed=$(( $(date +%s) - start ))
    total=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    total=${total:-0}
    faults=$(find "$found" -name "$t-*" -type f | wc -l)
    summary+=("$(printf '%-18s %12s runs in %5ss %9s exec/s on %s processes %4s inputs found' \
        "$t" "$total" "$elapsed" "$(( total / (elapsed > 0 ? elapsed : 1) ))" "$jobs" "$faults")")
done
printf '%s\n' "${summary[@]}"
if [ -n "$(ls -A "$found")" ]; then
    echo "fuzz.sh: inputs that broke an invariant are in fuzz-corpus/found/"
    exit 1
fi
