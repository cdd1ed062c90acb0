#!/bin/bash
# scripts/setup-deps.sh with a stand-in apt-get, dpkg-query, node and npm first
# on PATH, each group of checks in a sandbox of its own: nothing is installed
# and the host's apt and lock files are never touched. dpkg-query finds every
# package missing, so each set-up takes the lock and runs apt-get; node names
# the pinned playwright-core as installed, so npm is never needed.
# MORDIVAL_SETUP_DEPS runs the checks on another copy of the script (an older
# one, to see them fail).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
setup=${MORDIVAL_SETUP_DEPS:-$project/scripts/setup-deps.sh}
lock=/run/mordival-setup-deps.lock
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" != --group ]; then
    failures=0
    for group in daemon failed_update dangling_var_lock bounded_wait; do
        if bash "$project/tests/sandbox.sh" bash "$here/setup_deps_test.sh" --group "$group"; then
            echo "ok: $group"
        else
            echo "FAIL: group $group" >&2
            failures=$((failures + 1))
        fi
    done
    [ "$failures" = 0 ] || { echo "setup-deps: $failures group(s) failed" >&2; exit 1; }
    echo "setup-deps: all checks passed"
    exit 0
fi
group=$2

# The groups bind and remove system paths: only ever inside the sandbox.
[ "$(hostname)" = mordival-sandbox ] || fail "run the groups through tests/sandbox.sh"

stubs=/tmp/stubs
mkdir -p "$stubs/bound"
export STUBS=$stubs
real_flock=$(command -v flock)

cat > "$stubs/dpkg-query" <<'EOF'
#!/bin/sh
# Every package is missing.
exit 1
EOF
cat > "$stubs/apt-get" <<'EOF'
#!/bin/bash
# Notes the call and does what the group asks of apt.
echo "$STUB_NAME $*" >> "$STUBS/calls"
case "$1" in
    update)
        touch "$STUBS/$STUB_NAME.update"
        if [ -n "${STUB_UPDATE_FAILS:-}" ]; then
            echo "E: The repository 'http://deb.example bookworm Release' does not have a Release file." >&2
            exit 100
        fi
        # The first set-up keeps its turn until the second waits for it.
        if [ -n "${STUB_HOLD:-}" ]; then
            while [ ! -e "$STUBS/go" ]; do sleep 0.05; done
        fi
        ;;
    install)
        # A daemon that a postinst starts: it keeps every descriptor it got.
        if [ -n "${STUB_DAEMON:-}" ]; then
            sleep infinity &
            echo $! > "$STUBS/daemon"
        fi
        ;;
esac
EOF
cat > "$stubs/node" <<'EOF'
#!/bin/sh
# The lock file's playwright-core and the installed one are the same.
echo "$STUB_NAME node" >> "$STUBS/calls"
echo 0.0.0-stand-in
EOF
cat > "$stubs/npm" <<'EOF'
#!/bin/sh
echo "$STUB_NAME npm $*" >> "$STUBS/calls"
EOF
# The real flock, told to give up after a second; notes the bound the set-up
# asked for ("none": it would wait for ever).
cat > "$stubs/bound/flock" <<EOF
#!/bin/bash
asked=none
args=()
while [ \$# -gt 0 ]; do
    case \$1 in
        -w|--wait|--timeout) asked=\$2; shift 2 ;;
        --wait=*|--timeout=*) asked=\${1#*=}; shift ;;
        -E|--conflict-exit-code) args+=("\$1" "\$2"); shift 2 ;;
        -*) args+=("\$1"); shift ;;
        *) break ;;
    esac
done
echo "\$asked" >> "\$STUBS/bound/asked"
exec $real_flock -w 1 "\${args[@]}" "\$@"
EOF
chmod +x "$stubs/dpkg-query" "$stubs/apt-get" "$stubs/node" "$stubs/npm" "$stubs/bound/flock"
export PATH=$stubs:$PATH
touch "$stubs/calls"

# Polls for a readiness signal; the limit only catches a hang.
wait_for() {
    local what=$1 end=$((SECONDS + 300))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "no $what within 300 s"
        sleep 0.05
    done
}
# The second set-up's flock sleeps in the kernel's lock wait. (/proc/locks
# hides a lock whose taker has gone from the sandbox's PID namespace: the
# first set-up's flock has ended once it holds the lock.) Where the kernel
# hides its symbols, a sleeping flock is a waiting one.
second_waits() {
    local sh p
    for sh in $(pgrep -P "$b"); do
        for p in $(pgrep -P "$sh" -x flock); do
            case "$(cat "/proc/$p/wchan" 2> /dev/null)" in
                *lock*) return 0 ;;
                0) [ "$(cut -d' ' -f3 "/proc/$p/stat" 2> /dev/null)" = S ] && return 0 ;;
            esac
        done
    done
    return 1
}
second_waits_or_runs() { second_waits || [ -e "$stubs/B.update" ]; }
apt_calls() { grep -E '^[A-Z] (update|install)' "$stubs/calls" | cut -d' ' -f1,2 | tr '\n' ' '; }

case $group in
daemon)
    # Two set-ups at once; the first one's apt-get leaves a daemon behind that
    # keeps what it inherited. The second still gets its turn once the first
    # has ended. (/var/lock leads somewhere here: this group is the daemon's.)
    mkdir -m 1777 /run/lock
    (STUB_NAME=A STUB_HOLD=1 STUB_DAEMON=1 sh "$setup" > "$stubs/A.out" 2> "$stubs/A.err"
        echo $? > "$stubs/A.status") &
    wait_for "apt-get update from the first set-up" test -e "$stubs/A.update"
    (STUB_NAME=B sh "$setup" > "$stubs/B.out" 2> "$stubs/B.err"; echo $? > "$stubs/B.status") &
    b=$!
    wait_for "second set-up waiting for the first one's lock" second_waits_or_runs
    [ ! -e "$stubs/B.update" ] || fail "the second set-up ran apt-get while the first held the lock"
    touch "$stubs/go"
    wait_for "end of the first set-up" test -e "$stubs/A.status"
    [ "$(cat "$stubs/A.status")" = 0 ] || fail "the first set-up failed: $(cat "$stubs/A.err")"
    daemon=$(cat "$stubs/daemon")
    kill -0 "$daemon" || fail "the daemon did not outlive its set-up"
    for fd in "/proc/$daemon/fd/"*; do
        case "$(readlink "$fd")" in
            *mordival-setup-deps.lock) fail "the daemon that apt-get started holds the set-up lock on descriptor" \
                "${fd##*/} ($(readlink "$fd")): the second set-up waits for it to end" ;;
        esac
    done
    wait_for "end of the second set-up" test -e "$stubs/B.status"
    [ "$(cat "$stubs/B.status")" = 0 ] || fail "the second set-up failed: $(cat "$stubs/B.err")"
    [ "$(apt_calls)" = "A update A install B update B install " ] ||
        fail "the set-ups did not take turns: $(apt_calls)"
    ;;
failed_update)
    mkdir -m 1777 /run/lock
    status=0
    STUB_NAME=A STUB_UPDATE_FAILS=1 sh "$setup" > "$stubs/A.out" 2> "$stubs/A.err" || status=$?
    [ "$status" != 0 ] || fail "a failed apt-get update ended the set-up with status 0 (calls: $(apt_calls))"
    grep -qF "E: The repository 'http://deb.example bookworm Release' does not have a Release file." \
        "$stubs/A.err" || fail "apt's words are not shown: $(cat "$stubs/A.err")"
    ! grep -q '^A install' "$stubs/calls" || fail "installed from the old lists after apt-get update failed"
    ! grep -q '^A node' "$stubs/calls" || fail "the set-up went on after apt-get update failed"
    ;;
dangling_var_lock)
    # As in a container whose /run is a fresh tmpfs (the sandbox's is).
    if [ ! -L /var/lock ] || [ -e /var/lock ]; then
        rm -rf /var/lock
        ln -s /run/lock /var/lock
    fi
    if [ ! -L /var/lock ] || [ -e /var/lock ]; then fail "/var/lock still leads somewhere"; fi
    STUB_NAME=A sh "$setup" > "$stubs/A.out" 2> "$stubs/A.err" ||
        fail "with /var/lock leading nowhere the set-up failed: $(cat "$stubs/A.err")"
    [ "$(apt_calls)" = "A update A install " ] || fail "apt-get was not run as it should be: $(apt_calls)"
    grep -q '^A node' "$stubs/calls" || fail "the set-up stopped before the browser test's packages"
    ;;
bounded_wait)
    # Another set-up holds the lock for longer than the set-up waits.
    mkdir -m 1777 /run/lock
    exec 8> "$lock"
    flock 8
    status=0
    STUB_NAME=A PATH=$stubs/bound:$PATH sh "$setup" > "$stubs/A.out" 2> "$stubs/A.err" 8>&- || status=$?
    asked=$(cat "$stubs/bound/asked" 2> /dev/null || echo "no flock")
    [[ $asked =~ ^[0-9]+$ ]] || fail "the set-up waits for its lock without a bound (flock -w: $asked)"
    # A first set-up installs for minutes: a second must not give up on it.
    [ "$asked" -ge 600 ] || fail "a bound of $asked s would give up beside a first set-up still installing"
    [ "$status" != 0 ] || fail "a set-up that never got its lock ended with status 0"
    grep -qF "$lock" "$stubs/A.err" || fail "the error does not name the lock file: $(cat "$stubs/A.err")"
    [ -z "$(apt_calls)" ] || fail "apt-get ran without the lock: $(apt_calls)"
    ;;
*)
    fail "no group $group"
    ;;
esac
