# Processes told by who they are, for the scripts of the test bed and the start scripts (sourced).
# A process id names a process only while it runs: once the process has ended, the kernel may
# give its id to a later one. So a process is recorded with its start time (field 22 of
# /proc/PID/stat), and only that very process is ever taken for it or ended.

# Sets started_at to the start time of the process $1, empty when none runs.
start_of() {
    local line=
    started_at=
    read -r line 2> /dev/null < "/proc/$1/stat" || return 0
    line=${line##*) }
    # shellcheck disable=SC2086
    set -- $line
    started_at=${20:-}
}

# Prints the start time of the process $1 (nothing when none runs).
start_time() {
    start_of "$1"
    echo "$started_at"
}

# Sends the signal $3 (TERM when not given) to the process $1 when it is the one that started
# at $2.
signal_if_same() {
    start_of "$1"
    [ -n "$2" ] && [ "$started_at" = "$2" ] && kill -"${3:-TERM}" "$1" 2> /dev/null
    return 0
}

# Records the process $2 in the file $1.
record_pid() { echo "$2 $(start_time "$2")" > "$1"; }

# The process a file of record_pid names, when it still runs: its id (status 1 when it does not).
recorded_pid() {
    local pid= start=
    [ -f "$1" ] && read -r pid start < "$1" 2> /dev/null || return 1
    [ -n "$pid" ] && [ -n "$start" ] && [ "$(start_time "$pid")" = "$start" ] || return 1
    echo "$pid"
}

# Ends the process a file of record_pid names, when it still runs, and removes the file.
end_recorded() {
    local pid
    if pid=$(recorded_pid "$1"); then kill "$pid" 2> /dev/null || true; fi
    rm -f "$1"
}
