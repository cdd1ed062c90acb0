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

# A daemon that outlives the command dies with the sandbox: it would
# otherwise keep writing its heartbeat into a host file.
beat=$(mktemp -d)
trap 'rm -rf "$beat"' EXIT
"$sandbox" --bind "$beat:/beat" sh -c '
    (setsid sh -c "while :; do date +%s%N > /beat/alive.new; mv /beat/alive.new /beat/alive; sleep 0.1; done" &)
    for i in $(seq 100); do [ -s /beat/alive ] && break; sleep 0.1; done'
[ -s "$beat/alive" ] || fail "the daemon never ran"
sleep 1
last=$(cat "$beat/alive")
sleep 1
[ "$(cat "$beat/alive")" = "$last" ] || fail "a daemon survived its sandbox"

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
