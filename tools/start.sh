#!/usr/bin/env bash
# Builds Tamrel and starts it under Wine (on the X display of the caller, or on Xvfb when there
# is none), with the receiver simulator as its receiver on COM3: a TQX1.0 by default.
#
#   bash tools/start.sh [--model TQX1.0|TQY1.0] [--simple] [--no-simulator] [--com N=DEVICE]...
#                       [--timeline]
#   bash tools/start.sh --stop                 stop the bed of an earlier start (Wine, Xvfb)
#   bash tools/start.sh --screenshot FILE      a PNG of the bed's screen
#
#   --model NAME     the model the simulator identifies itself as
#   --simple         the simulator plays the simple receiver: it answers no command and drives
#                    the carrier-detect line (commands carrier-press, carrier-hold ...)
#   --no-simulator   no receiver on COM3: Tamrel then needs a port of its own (--com), else it
#                    ends with "No free COM port !!!"
#   --timeline       Tamrel writes its start-up timeline (build/win/winebed/run/tamrel.log)
#   --com N=DEVICE   COMn is DEVICE, e.g. --com 1=/dev/ttyUSB0 for a real receiver (the bed
#                    hides the machine's serial devices otherwise; with a real one Tamrel runs
#                    without the bed's modem emulation)
#
# When this terminal is interactive it becomes the simulator's prompt ("rxsim> "): type
# "press 0110100101101001", "hold 0110100101101001 10", "status", "help" is the README
# (tools/simulator/README.md). Otherwise the prompt reads the FIFO build/win/winebed/run/rxsim.in
# and answers into build/win/winebed/run/rxsim.out, so another terminal can drive it:
#   echo "press 0110100101101001" > build/win/winebed/run/rxsim.in
# The simulator's command log is build/win/winebed/run/rxsim.log. Closing Tamrel ends it all:
# the simulator, and the Wine processes and the Xvfb that this start brought up.
#
# It builds only what it starts (Tamrel with its help file, the simulator, the demo maker; the
# bed builds its own helpers), into build/start.log. When the program folder has no remote and
# no configuration, it puts the demo remote and configuration there (tools/demo).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

bed=$top/build/win/winebed/run
case "${1:-}" in
    --stop) bash tools/winebed/bed.sh "$bed" down; exit 0 ;;
    --screenshot)
        shot=${2:?--screenshot FILE}
        if ! bash tools/winebed/bed.sh "$bed" status; then
            echo "start.sh: nothing is running: no start of Tamrel is up (its bed build/win/winebed/run is down), so there is no screen to take" >&2
            exit 1
        fi
        bash tools/winebed/bed.sh "$bed" screenshot "$shot"
        echo "start.sh: the screen of display $(cat "$bed/display") is in $shot"
        exit 0 ;;
esac

model=TQX1.0
simple=()
simulator=1
real_ports=()
tamrel_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --model) model=${2:?--model NAME}; shift 2 ;;
        --simple) simple=(--simple); shift ;;
        --no-simulator) simulator=0; shift ;;
        --com) real_ports+=("${2:?--com N=DEVICE}"); shift 2 ;;
        --timeline) tamrel_args+=(/timeline); shift ;;
        *) echo "start.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done

bash tools/deps.sh
echo "Building Tamrel, the receiver simulator and the Wine test bed (log: build/start.log)..."
mkdir -p build
jobs=${TAMREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! {
    cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
        cmake --build build/native -j "$jobs" --target tamrel-rxsim tamrel-demo &&
        cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
              -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMREL_NATIVE_DIR="$top/build/native" &&
        cmake --build build/win -j "$jobs" --target Tamrel TamrelHelp
} > build/start.log 2>&1; then
    tail -n 30 build/start.log >&2
    echo "start.sh: the build failed (the whole log: build/start.log)" >&2
    exit 1
fi

# Wine's ALSA driver is let in, so that the audio commands reach the machine's mixer.
export TAMREL_WINE_AUDIO=${TAMREL_WINE_AUDIO:-$HOME}
bed_was_up=0
bash tools/winebed/bed.sh "$bed" status && bed_was_up=1
if [ "$bed_was_up" = 0 ]; then
    # everything the bed starts is stopped again when Tamrel ends
    trap 'bash tools/winebed/bed.sh "$bed" down' EXIT
fi
bash tools/winebed/bed.sh "$bed" up >> build/start.log
eval "$(bash tools/winebed/bed.sh "$bed" env)"
echo "Tamrel runs on display $DISPLAY"

# The demo remote and configuration, when the program folder has neither remotes nor
# configurations; the demo configuration is the one loaded at start unless another is.
if [ "$(env -u LD_PRELOAD build/native/bin/tamrel-demo build/win/bin)" = written ]; then
    echo "A demo remote is in build/win/bin/VIZidUvir (README: the demo remote)."
fi
key='HKCU\Software\Quillon\VORazuru'
demo=build/win/bin/VIZidUvir/Demo.vuz
if [ -f "$demo" ] && ! wine reg query "$key" /v FileName 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *[^ ]'; then
    wine reg add "$key" /v FileName /t REG_SZ /d "$(winepath -w "$demo")" /f > /dev/null 2>&1 || true
fi

bash tools/winebed/bed.sh "$bed" ports-reset
modem=$bed/modem
mkdir -p "$modem"
wine_env=(TAMREL_MODEM_DIR="$modem")
for mapping in "${real_ports[@]}"; do
    n=${mapping%%=*}
    device=${mapping#*=}
    case "$n" in [1-9]) ;; *) echo "start.sh: --com takes N=DEVICE with N from 1 to 9" >&2; exit 2 ;; esac
    bash tools/winebed/bed.sh "$bed" port "$n" "$device"
    # the bed's preload library hides real serial devices: Tamrel runs without it
    wine_env=(-u LD_PRELOAD)
done

link=$bed/rx-com3
fifo=$bed/rxsim.in
pidfile=$bed/rxsim.pid
rm -f "$fifo" "$pidfile"
sim=(env -u LD_PRELOAD -u TAMREL_MODEM_DIR "$top/build/native/bin/tamrel-rxsim" --link "$link"
     --log "$bed/rxsim.log" --model "$model" --modem-dir "$modem" "${simple[@]}")

run_tamrel() {
    if [ "$simulator" = 1 ]; then
        for _ in $(seq 1 100); do [ -L "$link" ] && break; sleep 0.1; done
        [ -L "$link" ] || { echo "start.sh: the receiver simulator did not start" >&2; return 1; }
        bash tools/winebed/bed.sh "$bed" port 3 "$link"
    fi
    # Wine's and the sound library's messages go to the log, not into the simulator's prompt
    env "${wine_env[@]}" wine build/win/bin/Tamrel.exe "${tamrel_args[@]}" 2>> "$bed/tamrel.log" || true
}

# The simulator is recorded by its id and start time: it is ended only while that id still names
# it, however long Tamrel ran (tools/winebed/procs.sh).
# shellcheck source=winebed/procs.sh
. tools/winebed/procs.sh
stop_simulator() {
    end_recorded "$pidfile"
    rm -f "$fifo"
}

if [ "$simulator" = 0 ]; then
    run_tamrel
elif [ -t 0 ]; then
    # Tamrel in the background; this terminal is the simulator's prompt until Tamrel closes.
    ( run_tamrel; stop_simulator ) &
    tamrel_job=$!
    echo "The receiver simulator's prompt (see tools/simulator/README.md); closing Tamrel ends it."
    bash -c '. "$1"; record_pid "$2" $$; shift 2; exec "$@"' bash tools/winebed/procs.sh "$pidfile" "${sim[@]}" --prompt || true
    wait "$tamrel_job" || true
else
    mkfifo "$fifo"
    # The simulator holds its FIFO open for writing too: it never reads an end of input.
    "${sim[@]}" 0<> "$fifo" > "$bed/rxsim.out" 2>&1 &
    record_pid "$pidfile" $!
    trap 'stop_simulator; [ "$bed_was_up" = 1 ] || bash tools/winebed/bed.sh "$bed" down' EXIT
    echo "Simulator commands: echo COMMAND > $fifo (answers in $bed/rxsim.out)"
    run_tamrel
fi
