#!/usr/bin/env bash
# The test bed's own check: its pid files name a process by id and start time, so a process that
# only has the recorded id (a later one, which the kernel gave the id to) is neither taken for
# the bed's own nor ended with the bed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bed=$(mktemp -d)
victim=
trap '[ -z "$victim" ] || kill "$victim" 2>/dev/null || true; rm -rf "$bed"' EXIT
fail() { echo "pids.sh: $*" >&2; exit 1; }
# the start time of a process (field 22 of /proc/PID/stat), and whether it runs (it is no zombie)
start_time() { sed 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f20; }
runs() {
    local state
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}
# the bed's preload library, which its commands load
gcc -shared -fPIC -O2 -o "$bed/ttyshim.so" "$here/ttyshim.c" -ldl

sleep 60 < /dev/null > /dev/null 2>&1 &
victim=$!
start=$(start_time "$victim")
for file in keepalive.pid xvfb.pid; do
    echo "$victim 1$start" > "$bed/$file"
done
! bash "$here/bed.sh" "$bed" status || fail "a process with only the recorded id was taken for the bed's keep-alive"
echo "$victim" > "$bed/keepalive.pid"  # a pid file of an earlier bed, without the start time
! bash "$here/bed.sh" "$bed" status || fail "a pid file without a start time was taken for a running keep-alive"
bash "$here/bed.sh" "$bed" down
runs "$victim" || fail "down ended a process that only has a recorded id"

echo "$victim $start" > "$bed/keepalive.pid"
bash "$here/bed.sh" "$bed" status || fail "the recorded keep-alive was not seen running"
bash "$here/bed.sh" "$bed" down
for _ in $(seq 1 100); do runs "$victim" || break; sleep 0.05; done
! runs "$victim" || fail "down left the recorded keep-alive running"
[ ! -f "$bed/keepalive.pid" ] || fail "down left the pid file"
echo "pids.sh: passed"
