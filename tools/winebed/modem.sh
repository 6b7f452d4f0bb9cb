#!/usr/bin/env bash
# Sets the modem lines that ttyshim.so reports for a pseudo-terminal (see README.md).
#
#   modem.sh DIR PTY get              print the state (decimal TIOCM_* bits)
#   modem.sh DIR PTY set BITS         replace the input lines (CD, CTS, DSR, RI) by those of BITS
#   modem.sh DIR PTY on LINE...       switch lines on:  cd (carrier), cts, dsr, ri
#   modem.sh DIR PTY off LINE...      switch lines off
#   modem.sh DIR PTY toggle LINE...   invert lines
#
# DIR is the folder named by TAMREL_MODEM_DIR; PTY is N, pts-N, /dev/pts/N or a link to it.
# DTR and RTS belong to the program on the port: they are kept as they are.
set -euo pipefail

dir=${1:?usage: modem.sh DIR PTY get|set|on|off|toggle ...}
pty=${2:?pseudo-terminal: N, pts-N, /dev/pts/N or a link to it}
cmd=${3:?get, set, on, off or toggle}
shift 3

case "$pty" in
    pts-*) n=${pty#pts-} ;;
    /dev/pts/*) n=${pty#/dev/pts/} ;;
    *[!0-9]*) target=$(readlink -f "$pty"); n=${target#/dev/pts/}
              [ "$n" != "$target" ] || { echo "modem.sh: $pty is not a pseudo-terminal" >&2; exit 2; } ;;
    *) n=$pty ;;
esac
case "$n" in ''|*[!0-9]*) echo "modem.sh: bad pseudo-terminal '$pty'" >&2; exit 2 ;; esac

state=$dir/pts-$n
# TIOCM_CD 0x40, TIOCM_CTS 0x20, TIOCM_DSR 0x100, TIOCM_RI 0x80; DTR 0x2 and RTS 0x4 stay
input_lines=$((0x40 | 0x20 | 0x100 | 0x80))

# sets `bits` from line names (no subshells: a call should cost little)
line_bits() {
    bits=0
    local name
    for name in "$@"; do
        case "$name" in
            cd|dcd|car|rlsd) bits=$((bits | 0x40)) ;;
            cts) bits=$((bits | 0x20)) ;;
            dsr) bits=$((bits | 0x100)) ;;
            ri|rng|ring) bits=$((bits | 0x80)) ;;
            *) echo "modem.sh: unknown line '$name' (cd, cts, dsr, ri)" >&2; exit 2 ;;
        esac
    done
}

# sets `old` from the state file (0 when missing or not a number)
read_state() {
    old=0
    if [ -f "$state" ]; then read -r old < "$state" || true; fi
    case "$old" in ''|*[!0-9]*) old=0 ;; esac
}

if [ "$cmd" = get ]; then
    read_state
    echo "$old"
    exit 0
fi

case "$cmd" in
    set) bits=${1:?BITS}; case "$bits" in *[!0-9]*) echo "modem.sh: BITS must be decimal" >&2; exit 2 ;; esac ;;
    on|off|toggle) [ $# -gt 0 ] || { echo "modem.sh: name a line" >&2; exit 2; }; line_bits "$@" ;;
    *) echo "modem.sh: unknown command '$cmd'" >&2; exit 2 ;;
esac

[ -d "$dir" ] || mkdir -p "$dir"
exec 8> "$state.lock"
flock 8
read_state
case "$cmd" in
    set) new=$(( (old & ~input_lines) | (bits & input_lines) )) ;;
    on) new=$(( old | bits )) ;;
    off) new=$(( old & ~bits )) ;;
    toggle) new=$(( old ^ bits )) ;;
esac
tmp=$state.tmp.$$
echo "$new" > "$tmp"
mv -f "$tmp" "$state"
