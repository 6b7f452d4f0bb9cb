#!/usr/bin/env bash
# A bed keeps its display: brought up on the caller's display it stays there when later called
# without DISPLAY (no second Xvfb); with that display gone it starts its own Xvfb and keeps that
# one against any later DISPLAY; "down" stops the Xvfb it started.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bed=$(mktemp -d)
own_pid=
cleanup() {
    [ -n "$own_pid" ] && kill "$own_pid" 2>/dev/null || true
    bash "$here/bed.sh" "$bed" down > /dev/null 2>&1 || true
    rm -rf "$bed"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The caller's own display: an Xvfb outside the numbers the bed picks from.
own=
for n in $(seq 300 399); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    own=$n
    break
done
[ -n "$own" ] || fail "no free display number"
start_own() {
    Xvfb ":$own" -screen 0 640x480x24 -nolisten tcp > /dev/null 2>&1 < /dev/null &
    own_pid=$!
    for _ in $(seq 1 200); do [ -e "/tmp/.X11-unix/X$own" ] && return 0; sleep 0.05; done
    fail "the caller's Xvfb did not start"
}
start_own

got=$(DISPLAY=":$own" bash "$here/bed.sh" "$bed" display)
[ "$got" = ":$own" ] || fail "with DISPLAY=:$own the bed took '$got'"
[ ! -f "$bed/xvfb.pid" ] || fail "an Xvfb was started beside the caller's display"

got=$(env -u DISPLAY bash "$here/bed.sh" "$bed" display)
[ "$got" = ":$own" ] || fail "called again without DISPLAY the bed moved to '$got'"
[ ! -f "$bed/xvfb.pid" ] || fail "called again without DISPLAY the bed started a second Xvfb"

# the caller's display goes: the bed's own Xvfb takes over, and stays
kill "$own_pid"; wait "$own_pid" 2>/dev/null || true; own_pid=
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$own" ] || break; sleep 0.05; done
got=$(env -u DISPLAY bash "$here/bed.sh" "$bed" display)
[ "$got" != ":$own" ] || fail "the bed kept a display that is gone"
[ -f "$bed/xvfb.pid" ] && read -r xvfb _ < "$bed/xvfb.pid" && kill -0 "$xvfb" || fail "the bed did not start its own Xvfb"
start_own
again=$(DISPLAY=":$own" bash "$here/bed.sh" "$bed" display)
[ "$again" = "$got" ] || fail "a later DISPLAY=:$own moved the bed from $got to $again"
read -r again_xvfb _ < "$bed/xvfb.pid"
[ "$again_xvfb" = "$xvfb" ] || fail "a second Xvfb was started"

bash "$here/bed.sh" "$bed" down > /dev/null 2>&1
for _ in $(seq 1 100); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.05; done
! kill -0 "$xvfb" 2>/dev/null || fail "down left the bed's Xvfb running"
echo "ok"
