#!/usr/bin/env bash
# The test bed's own check of its runs: a test program built with the common test entry, run
# through the build's wine-run as CTest runs it, says what ended it. A crash ends it at once with
# the exception's code and address and no debugger; a run ended from outside (SIGTERM) or by
# its time says so with the program's own lines; a bed whose path holds Cyrillic letters still
# learns that the program's code began; a start that is tried again names the log of the first.
#   runs.sh PROBE.exe WINE-RUN
set -uo pipefail
probe=${1:?the probe program}
wine_run=${2:?the wine-run of the build}
bed=${TAMREL_BED:-$(dirname "$wine_run")/winebed/main}
bed=$(cd "$bed" 2> /dev/null && pwd || echo "$bed")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "runs.sh: FAILED: $*" >&2; failures=$((failures + 1)); }

# Runs the probe's test $1 (the rest: more words of the command line) through wine-run; a run
# that outlives 90 s is ended (status 124). Sets out and status.
probe_run() {
    local test=$1
    shift
    timeout -s KILL 90 "$wine_run" "$probe" "--gtest_filter=Probe.$test" "$@" > "$tmp/out" 2>&1
    status=$?
    out=$(cat "$tmp/out")
}
has() { grep -qF -- "$1" <<< "$out"; }
show() { sed 's/^/    | /' <<< "$out" >&2; }

# No winedbg (or any debugger Wine starts) runs in this bed.
debuggers() {
    local p n=0
    for p in $(pgrep -f 'winedbg' 2> /dev/null); do
        { tr '\0' '\n' < "/proc/$p/environ"; } 2> /dev/null | grep -qxF "WINEPREFIX=$bed/prefix" && n=$((n + 1))
    done
    echo "$n"
}

bash "$(dirname "$0")/../bed.sh" "$bed" up > /dev/null || { echo "runs.sh: the bed $bed did not come up" >&2; exit 1; }

# ---- a test that passes, one that fails ------------------------------------------------------
probe_run Passes
[ "$status" = 0 ] || { fail "a passing test ended with status $status"; show; }
has "probe: passes" || { fail "the standard error of a passing test was not copied out"; show; }

probe_run Fails
if [ "$status" != 1 ] || ! has "wine-run: bed_probe.exe ended with status 1" || has "before any of its own code ran" ||
    has "starting it once more" || ! has "probe: fails"; then
    fail "a failing test is not reported as a program whose code ran (status $status)"; show
fi

# ---- crashes: at once, with the code and the address, no debugger ---------------------------
# test | status | what the output says | and also
crashes=(
    "WritesThroughANullPointer|5|bed_probe.exe: unhandled exception 0xC0000005 (access violation, writing to 0x0000000000000000) at 0x|(the main thread)"
    "OverflowsItsStack|253|bed_probe.exe: unhandled exception 0xC00000FD (stack overflow) at 0x|(the main thread)"
    "AWorkerWritesThroughANullPointer|5|bed_probe.exe: unhandled exception 0xC0000005 (access violation, writing to 0x0000000000000000) at 0x|"
    "AWorkerOverflowsItsStack|253|bed_probe.exe: unhandled exception 0xC00000FD (stack overflow) at 0x|"
    "AWindowFaultsInItsCreation|5|bed_probe.exe: unhandled exception 0xC0000005 (access violation, writing to 0x0000000000000000) at 0x|(the main thread)"
    "ATimerProcedureFaults|5|bed_probe.exe: unhandled exception 0xC0000005 (access violation, writing to 0x0000000000000000) at 0x|(the main thread)"
    "AWorkerThrows|3|bed_probe.exe: std::terminate in thread 0x|: an uncaught C++ exception: the probe's own error;"
    "TheMainThreadEnds|7|bed_probe.exe: the main thread 0x|ended (its exit code 0x00000007) while the process went on;"
)
for entry in "${crashes[@]}"; do
    IFS='|' read -r test code text also <<< "$entry"
    before=$SECONDS
    probe_run "$test"
    took=$((SECONDS - before))
    problems=()
    [ "$status" = "$code" ] || problems+=("status $status, not $code")
    has "$text" || problems+=("no line \"$text\"")
    has "wine-run: bed_probe.exe ended with status $code" || problems+=("no report of the status")
    has "; the process ends with exit code 0x" || problems+=("the exit code is not named")
    case "$test" in
        *Throws|*MainThreadEnds) ;;
        *) has "(bed_probe.exe+0x" || problems+=("the address names no module") ;;
    esac
    if [ -n "$also" ]; then has "$also" || problems+=("no \"$also\""); fi
    if [ "$test" = WritesThroughANullPointer ]; then
        has "probe: before the crash" || problems+=("its own line before the crash was lost")
    fi
    has "starting debugger" && problems+=("Wine started its debugger")
    [ "$(debuggers)" = 0 ] || problems+=("a debugger runs in the bed")
    [ "$took" -lt 60 ] || problems+=("it took $took s")
    if [ ${#problems[@]} -gt 0 ]; then
        fail "$test: $(IFS=';'; echo "${problems[*]}")"; show
    fi
done

# A program without the guard: the bed starts no debugger either, and the crash ends it with
# the exception's code.
cat > "$tmp/unguarded.c" << 'CODE'
int main(void) { *(volatile int*)0 = 1; return 0; }
CODE
if x86_64-w64-mingw32-gcc-posix -o "$tmp/unguarded.exe" "$tmp/unguarded.c" 2> "$tmp/cc"; then
    timeout -s KILL 90 "$wine_run" "$tmp/unguarded.exe" > "$tmp/out" 2>&1
    status=$?
    out=$(cat "$tmp/out")
    [ "$status" = 5 ] || { fail "a crash of a program without the guard ended with status $status, not 5"; show; }
    [ "$(debuggers)" = 0 ] || fail "a debugger runs in the bed after a crash of a program without the guard"
else
    fail "the program without the guard did not build: $(cat "$tmp/cc")"
fi

# ---- ended from outside ----------------------------------------------------------------------
word=sigterm-$$-$RANDOM
TAMREL_PROBE_WORD=$word "$wine_run" "$probe" --gtest_filter=Probe.Hangs > "$tmp/out" 2>&1 &
run_pid=$!
# the program hangs once its line is in the log of its run
hanging=0
for _ in $(seq 1 600); do
    if grep -qsF "probe: hangs now ($word)" "$bed"/runs/bed_probe.*; then hanging=1; break; fi
    sleep 0.1
done
[ "$hanging" = 1 ] || fail "the hanging probe did not come to its line"
kill -TERM "$run_pid"
wait "$run_pid"
status=$?
out=$(cat "$tmp/out")
if [ "$status" != 143 ] || ! has "wine-run: bed_probe.exe was ended by wine-run, which got SIGTERM from outside" ||
    ! has "probe: hangs now ($word)" || ! { has "Wine's last messages" || has "Wine said nothing"; }; then
    fail "a run ended with SIGTERM did not say so with the program's lines (status $status)"; show
fi

word=time-$$-$RANDOM
TAMREL_RUN_SECONDS=20 TAMREL_PROBE_WORD=$word probe_run Hangs
if [ "$status" != 124 ] || ! has "was ended by wine-run, as the time of the run ran out (TAMREL_RUN_SECONDS=20" ||
    ! has "probe: hangs now ($word)"; then
    fail "a run out of its time did not say so with the program's lines (status $status)"; show
fi

# ---- a bed whose path holds Cyrillic letters ------------------------------------------------
ln -s "$bed" "$tmp/бед-проба"
TAMREL_BED=$tmp/бед-проба probe_run Fails
if [ "$status" != 1 ] || has "before any of its own code ran" || has "starting it once more"; then
    fail "in a bed with Cyrillic letters in its path a failing test is not known to have run (status $status)"; show
fi

# ---- a start that is tried again -------------------------------------------------------------
probe_run FailsWithoutItsMarker
first=$(grep -oE '\(all of them in [^)]*\)|\(the log of the run is [^)]*\)' <<< "$out" | head -n 1 | sed -E 's/^\((all of them in|the log of the run is) //; s/\)$//')
if ! has "never started (Wine's start of the process failed); starting it once more"; then
    fail "a start that never began was not tried again"; show
elif [[ "$first" != *.first ]] || [ ! -f "$first" ]; then
    fail "the first report names \"$first\", not the log the first try is kept in"; show
fi

if [ "$failures" -gt 0 ]; then
    echo "runs.sh: $failures of the checks failed" >&2
    exit 1
fi
echo "runs.sh: passed"
