# Shared by the end-to-end tests that signal the installer; sourced, not run.

# signal_taken PID SIGNAL: waits until the process has taken the signal sent
# to it (it is no longer pending), so that what the test does next cannot
# overtake it; calls `fail` (the caller's) if it is still pending after a
# minute. A process that has gone took it too.
signal_taken() {
    local pid=$1 name=$2 bit pending
    bit=$((1 << ($(kill -l "$name") - 1)))
    for _ in $(seq 1200); do
        pending=$(awk '/^(SigPnd|ShdPnd):/ { printf "0x%s ", $2 }' "/proc/$pid/status" 2>/dev/null) || return 0
        [ -n "$pending" ] || return 0
        # shellcheck disable=SC2086
        (( ($(echo $pending | sed 's/ / | /')) & bit )) || return 0
        sleep 0.05
    done
    fail "process $pid did not take SIG$name"
}
