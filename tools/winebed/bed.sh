#!/usr/bin/env bash
# The Wine test bed: one WINEPREFIX, one persistent wineserver, one X display (Xvfb when there is
# no display of our own) and COM port links that a test sets itself.
#
#   bed.sh DIR up [WxHxD]      create the prefix when missing, start Xvfb, wineserver, keep-alive
#   bed.sh DIR down            stop everything the bed started
#   bed.sh DIR env             print the environment a Wine process of the bed needs (eval it)
#   bed.sh DIR port N TARGET   COMn -> TARGET: "none" (absent), "busy" (cannot be opened),
#                              or a path such as a pseudo-terminal
#   bed.sh DIR ports-reset     every COM1..COM9 absent
#   bed.sh DIR screenshot FILE a PNG of the whole screen
#   bed.sh DIR display         the bed's X display (started like "up" does when it has none)
#   bed.sh DIR status          exit status 0 when the bed is up (its keep-alive runs)
#   bed.sh DIR programs EXE    print where the bed's own copy of EXE is (see below)
#
# Programs: a bed runs the build's programs from copies of its own, DIR/programs/EXE and
# DIR/programs/bin/ (the programs, help file and libraries of EXE's folder's bin/), so that the
# files a test or a program writes beside a program (remote files, key pages, configurations)
# stay in that bed, and beds can run side by side. The copies are hard links, renewed whenever
# the build has replaced the program.
#
# The display: the caller's DISPLAY when the bed comes up with one (and TAMREL_XVFB is not
# set), else an Xvfb of its own. Once up, a bed keeps that display while it answers, so a later
# call with another DISPLAY or none moves nothing to a second screen.
#
# Wine's sound drivers are kept out (quiet logs, no sound server) unless TAMREL_WINE_AUDIO names
# a folder: then winealsa loads, and wine-run starts its program with that folder as HOME, where
# ALSA reads .asoundrc (a null default device there gives Wine's mixers without a sound card).
#
# DIR holds the prefix (DIR/prefix) and the bed's state files. Everything is idempotent, and "up"
# is serialised by a lock, so concurrent test processes can all call it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

bed_dir=${1:?usage: bed.sh DIR up|down|env|port|ports-reset|screenshot|display|status}
shift
mkdir -p "$bed_dir"
bed_dir=$(cd "$bed_dir" && pwd)
prefix=$bed_dir/prefix

dll_overrides() {
    if [ -n "${TAMREL_WINE_AUDIO:-}" ]; then
        echo "mscoree,mshtml=;winepulse.drv=;winemenubuilder.exe=d"
    else
        echo "mscoree,mshtml=;winealsa.drv,winepulse.drv=;winemenubuilder.exe=d"
    fi
}

bed_env() {
    export WINEPREFIX=$prefix
    export WINEARCH=win64
    export WINEDEBUG=${TAMREL_WINEDEBUG:--all}
    WINEDLLOVERRIDES=$(dll_overrides)
    export WINEDLLOVERRIDES
    export LD_PRELOAD=$bed_dir/ttyshim.so${LD_PRELOAD:+:$LD_PRELOAD}
    if [ -f "$bed_dir/display" ]; then
        DISPLAY=$(cat "$bed_dir/display")
        export DISPLAY
    fi
}

print_env() {
    echo "export WINEPREFIX='$prefix'"
    echo "export WINEARCH=win64"
    echo "export WINEDEBUG='${TAMREL_WINEDEBUG:--all}'"
    echo "export WINEDLLOVERRIDES='$(dll_overrides)'"
    echo "export LD_PRELOAD='$bed_dir/ttyshim.so'"
    [ -f "$bed_dir/display" ] && echo "export DISPLAY='$(cat "$bed_dir/display")'"
    return 0
}

build_helpers() {
    if [ ! -f "$bed_dir/ttyshim.so" ] || [ "$here/ttyshim.c" -nt "$bed_dir/ttyshim.so" ]; then
        gcc -shared -fPIC -O2 -Wall -o "$bed_dir/ttyshim.so.tmp" "$here/ttyshim.c" -ldl
        mv -f "$bed_dir/ttyshim.so.tmp" "$bed_dir/ttyshim.so"
    fi
    if [ ! -f "$bed_dir/keepalive.exe" ] || [ "$here/keepalive.c" -nt "$bed_dir/keepalive.exe" ]; then
        x86_64-w64-mingw32-gcc-posix -O2 -mwindows -o "$bed_dir/keepalive.exe.tmp" "$here/keepalive.c"
        mv -f "$bed_dir/keepalive.exe.tmp" "$bed_dir/keepalive.exe"
    fi
}

# A pid file holds a process id and that process's start time: a process id alone may name a
# later process once the one that was started has ended (procs.sh).
# shellcheck source=procs.sh
. "$here/procs.sh"
alive() { recorded_pid "$1" > /dev/null; }

# Whether an X display answers.
display_alive() { DISPLAY= timeout 10 xdpyinfo -display "$1" > /dev/null 2>&1 9>&-; }

start_display() {
    local screen=$1
    # A bed keeps the display it came up on while that display lives: its wineserver, explorer
    # and tray icons are there, whatever DISPLAY a later caller has (or lacks).
    if [ -f "$bed_dir/display" ]; then
        if [ -f "$bed_dir/xvfb.pid" ]; then
            alive "$bed_dir/xvfb.pid" && return 0  # its own Xvfb
        elif display_alive "$(cat "$bed_dir/display")"; then
            return 0
        fi
    fi
    rm -f "$bed_dir/xvfb.pid" "$bed_dir/display" "$bed_dir/screen"
    if [ -n "${DISPLAY:-}" ] && [ -z "${TAMREL_XVFB:-}" ] && display_alive "$DISPLAY"; then
        # A display of the caller's own (a desktop session): use it.
        echo "$DISPLAY" > "$bed_dir/display"
        return 0
    fi
    # Beds come up side by side: one at a time picks a free display number and waits for its
    # Xvfb, so two beds never take the same number (the losing Xvfb would end, but the socket of
    # the other could make it look started).
    exec 8> "${TMPDIR:-/tmp}/tamrel-winebed-display.lock"
    flock 8
    local n
    for n in $(seq 90 189); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb 8>&- 9>&- ":$n" -screen 0 "$screen" -nolisten tcp -noreset > "$bed_dir/xvfb.log" 2>&1 < /dev/null &
        local pid=$!
        local i
        for i in $(seq 1 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
            record_pid "$bed_dir/xvfb.pid" "$pid"
            echo ":$n" > "$bed_dir/display"
            echo "$screen" > "$bed_dir/screen"
            flock -u 8
            exec 8>&-
            return 0
        fi
    done
    flock -u 8
    exec 8>&-
    echo "bed.sh: could not start Xvfb" >&2
    return 1
}

# Whether an explorer.exe of this prefix runs.
explorer_up() {
    local p
    for p in $(pgrep -f 'explorer\.exe' 2>/dev/null); do
        { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && return 0
    done
    return 1
}

# Waits up to 60 s for it.
wait_explorer() {
    local i
    for i in $(seq 1 600); do
        explorer_up && return 0
        sleep 0.1
    done
    return 1
}

reg_add() { wine reg add "$@" /f > /dev/null 2>&1 9>&-; }

ports_reset() {
    local n
    for n in $(seq 1 9); do rm -f "$prefix/dosdevices/com$n"; done
}

create_prefix() {
    rm -rf "$prefix"
    mkdir -p "$prefix"
    wineserver -p 9>&- 2>/dev/null || true
    # wineboot's children inherit its output: a pipe here would never close.
    wineboot -i > "$bed_dir/wineboot.log" 2>&1 < /dev/null 9>&-
    # Without a window manager, managed windows have no title bars and every hide waits 2 s.
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N
    local fonts=$prefix/drive_c/windows/Fonts
    mkdir -p "$fonts"
    cp -f /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
    touch "$prefix/.tamrel-bed-ready"
}

# Every call of a program goes through the bed's wineserver, also those of a program that times
# a signal (the carrier line): the server runs in the real-time class, just below the program
# that times, where the machine allows it (as root), else at a raised nice value, so that a
# busy machine holds those calls up less. Elsewhere it stays as it is.
raise_server_priority() {
    local p
    for p in $(pgrep wineserver 2>/dev/null); do
        { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
        chrt -f -p 10 "$p" > /dev/null 2>&1 || renice -n -10 -p "$p" > /dev/null 2>&1 || true
    done
}

up() {
    local screen=${1:-${TAMREL_SCREEN:-1280x1024x24}}
    build_helpers
    exec 9> "$bed_dir/lock"
    flock 9
    start_display "$screen"
    bed_env
    if [ ! -f "$prefix/.tamrel-bed-ready" ]; then
        create_prefix
        ports_reset
    fi
    # a second "wineserver -p" for the same prefix finds the running one and leaves it be
    wineserver -p 9>&- 2>/dev/null || true
    raise_server_priority
    # No debugger is ever started in a bed: a program that crashes ends with the exception's
    # code (Wine names it and the address in its messages) instead of waiting in the dialog of
    # winedbg until the test's timeout.
    if [ ! -f "$prefix/.tamrel-no-debugger" ]; then
        reg_add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d ''
        touch "$prefix/.tamrel-no-debugger"
    fi
    if ! alive "$bed_dir/keepalive.pid"; then
        setsid wine "$bed_dir/keepalive.exe" > /dev/null 2>&1 < /dev/null 9>&- &
        record_pid "$bed_dir/keepalive.pid" $!
        # explorer.exe must come up from the keepalive, with its output on /dev/null: a test
        # program that comes first starts it itself, and it keeps the test's output pipe open
        # (CTest then waits for it until the test's timeout).
        wait_explorer || echo "bed.sh: explorer.exe did not come up" >&2
    fi
    flock -u 9
}

down() {
    bed_env
    [ -d "$prefix" ] && wineserver -k 2>/dev/null || true
    end_recorded "$bed_dir/keepalive.pid"
    end_recorded "$bed_dir/xvfb.pid"
    rm -f "$bed_dir/display" "$bed_dir/screen"
}

port() {
    local n=${1:?port number} target=${2:?none, busy or a path}
    mkdir -p "$prefix/dosdevices"
    case "$target" in
        none) rm -f "$prefix/dosdevices/com$n" ;;
        busy) mkdir -p "$bed_dir/busy-port"; ln -sfn "$bed_dir/busy-port" "$prefix/dosdevices/com$n" ;;
        *) ln -sfn "$(readlink -f "$target")" "$prefix/dosdevices/com$n" ;;
    esac
}

display() {
    exec 9> "$bed_dir/lock"
    flock 9
    start_display "${1:-${TAMREL_SCREEN:-1280x1024x24}}"
    flock -u 9
    cat "$bed_dir/display"
}

screenshot() {
    local file=${1:?file}
    bed_env
    if [ -z "${DISPLAY:-}" ] || [ ! -f "$bed_dir/display" ]; then
        echo "bed.sh: the bed $bed_dir is not up: it has no screen to take (bed.sh $bed_dir up starts it)" >&2
        return 1
    fi
    if ! display_alive "$DISPLAY"; then
        echo "bed.sh: the display $DISPLAY of the bed $bed_dir does not answer: no screen to take" >&2
        return 1
    fi
    import -display "$DISPLAY" -window root "$file"
}

# DST becomes the same file as SRC: a hard link, or a copy where links are refused.
same_file() {
    local src=$1 dst=$2
    [ "$src" -ef "$dst" ] && return 0
    rm -f "$dst.tmp"
    ln "$src" "$dst.tmp" 2>/dev/null || cp -p "$src" "$dst.tmp"
    mv -f "$dst.tmp" "$dst"
}

programs() {
    local exe=${1:?program}
    local dir
    dir=$(cd "$(dirname "$exe")" && pwd)
    local own=$bed_dir/programs
    exec 9> "$bed_dir/lock"
    flock 9
    mkdir -p "$own/bin"
    same_file "$dir/$(basename "$exe")" "$own/$(basename "$exe")"
    local f
    for f in "$dir"/bin/*.exe "$dir"/bin/*.dll "$dir"/bin/*.chm; do
        [ -f "$f" ] && same_file "$f" "$own/bin/$(basename "$f")"
    done
    flock -u 9
    echo "$own/$(basename "$exe")"
}

cmd=${1:-}
shift || true
case "$cmd" in
    up) up "$@" ;;
    down) down ;;
    env) print_env ;;
    port) port "$@" ;;
    ports-reset) ports_reset ;;
    screenshot) screenshot "$@" ;;
    display) display "$@" ;;
    status) alive "$bed_dir/keepalive.pid" ;;
    programs) programs "$@" ;;
    *) echo "bed.sh: unknown command '$cmd'" >&2; exit 2 ;;
esac
