#!/bin/bash
# The sandbox keeps the host untouched and takes its daemons with it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sandbox=$here/sandbox.sh
fail() { echo "FAIL: $*" >&2; exit 1; }

marker=mordival-sandbox-test-$$
paths=(/var/log/quarn/$marker /tmp/$marker /var/zorvandel/$marker /var/cache/zorvandel_installer/$marker
       /root/.mordival/$marker /etc/apt/$marker /var/lib/dpkg/$marker /opt/qsd/$marker /usr/local/qsd/$marker
       /usr/bin/$marker)

# Writes to the fixed system paths stay inside.
"$sandbox" bash -c '
    for p in "$@"; do mkdir -p "$(dirname "$p")"; echo inside > "$p"; [ "$(cat "$p")" = inside ] || exit 3; done
' sandbox "${paths[@]}" || fail "writing inside the sandbox"
for p in "${paths[@]}"; do
    [ ! -e "$p" ] || fail "$p leaked to the host"
done

# An existing host file changed inside keeps its content outside.
before=$(md5sum /etc/hosts)
"$sandbox" sh -c 'echo "127.0.0.9 changed" >> /etc/hosts'
[ "$(md5sum /etc/hosts)" = "$before" ] || fail "/etc/hosts changed on the host"

# Only loopback, and it is up; the host name resolves.
out=$("$sandbox" sh -c 'ip -o link show | wc -l; ip -o link show lo; getent hosts "$(hostname)"')
[ "$(echo "$out" | head -1)" = 1 ] || fail "more than one interface: $out"
echo "$out" | grep -q 'state UNKNOWN\|LOWER_UP' || fail "loopback not up: $out"
echo "$out" | grep -q '127.0.1.1' || fail "host name does not resolve: $out"

# A daemon that outlives the command dies with the sandbox: it holds a lock
# on a host file for as long as it lives, so the lock is free again as soon
# as the sandbox has taken it down.
beat=$(mktemp -d)
trap 'rm -rf "$beat"' EXIT
"$sandbox" --bind "$beat:/beat" sh -c '
    (setsid flock /beat/lock sh -c "touch /beat/alive; while :; do sleep 1; done" > /dev/null 2>&1 &)
    for i in $(seq 300); do [ -e /beat/alive ] && break; sleep 0.1; done'
[ -e "$beat/alive" ] || fail "the daemon never ran"
flock -w 30 "$beat/lock" true || fail "a daemon survived its sandbox"

# On a host where the installer ran before, its paths and APT sources are
# there: the sandbox shows none of it. The outer sandbox plays that host.
"$sandbox" bash -c '
    set -e
    mkdir -p /var/log/quarn/install /var/zorvandel /var/cache/zorvandel_installer /opt/qsd/bin /usr/local/qsd \
        /root/.mordival
    touch /var/log/quarn/install/mordival3.log /var/zorvandel/feedback-enabled /root/.mordivalrc
    echo "deb http://deb.example/ bookworm main" > /etc/apt/sources.list
    echo "deb http://other.example/ bookworm main" > /etc/apt/sources.list.d/other.list
    touch /var/lib/apt/lists/deb.example_dists_bookworm_InRelease /etc/apt/preferences.d/pin
    "$1" sh -c "
        for p in /var/log/quarn /var/zorvandel /var/cache/zorvandel_installer /opt/qsd /usr/local/qsd \
            /root/.mordival /root/.mordivalrc /etc/apt/sources.list.d/other.list /etc/apt/preferences.d/pin \
            /var/lib/apt/lists/deb.example_dists_bookworm_InRelease; do
            [ ! -e \$p ] || { echo \"\$p is visible\"; exit 1; }
        done
        [ -f /etc/apt/sources.list ] && [ ! -s /etc/apt/sources.list ] || { echo \"sources.list is not empty\"; exit 1; }
        [ -d /opt ] && [ \"\$(stat -c %a /root)\" = 700 ] || { echo \"parents changed\"; exit 1; }
        [ -z \"\$(apt-cache policy | grep http)\" ] || { echo \"APT sees a source\"; exit 1; }
        mkdir -p /var/log/quarn
    "
    [ -s /etc/apt/sources.list ] && [ -e /var/log/quarn/install/mordival3.log ] || { echo "the outer side changed"; exit 1; }
    "$1" --host-apt sh -c "[ -e /etc/apt/sources.list.d/other.list ] && [ -s /etc/apt/sources.list ]" ||
        { echo "--host-apt hid the sources"; exit 1; }
' sandbox "$sandbox" || fail "the installer's paths or the host's APT sources showed through"

# The exit status passes through; the working directory is kept.
set +e
"$sandbox" sh -c 'exit 7'; rc=$?
set -e
[ "$rc" = 7 ] || fail "exit status $rc, expected 7"
[ "$(cd "$here" && "$sandbox" pwd)" = "$here" ] || fail "working directory not kept"

# System V IPC is private: a segment made inside is gone outside.
key=0x4d6f7264
"$sandbox" python3 -c "
import ctypes
libc = ctypes.CDLL(None, use_errno=True)
assert libc.shmget($key, 4096, 0o1600) >= 0
"
if ipcs -m | grep -qi "$key"; then fail "shared memory segment leaked"; fi

echo "sandbox: all checks passed"
