#!/bin/bash
# The error report of a failed installation, from the real zorvandel_installer
# to a loopback HTTPS endpoint that stands in for the maker's. The installer
# writes the report-courier it carries to /opt/qsd/admin/bin/report-courier
# before the system changes; then the installation fails (a package's
# maintainer script fails under the real dpkg), and when the build allows
# feedback and the administrator did not refuse it, the installer starts the
# sender with the report, which the shipped image posts to the endpoint of
# the build settings. In the sandbox that host name points at 127.0.0.1, and
# the test's certificate authority joins the system's trusted ones (the
# shipped image trusts those besides its own).
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
build=${MORDIVAL_BINARY_DIR:?}
bin=$build/zorvandel_installer
sender=/opt/qsd/admin/bin/report-courier
[ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }

# Each line: case, build allows feedback, consent marker, report expected.
cases='
enabled    yes  feedback-enabled   yes
undecided  yes  -                  yes
disabled   yes  feedback-disabled  no
no-build   no   feedback-enabled   no
'

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--inside" ]; then
    work=${ERROR_REPORT_WORK:?}
    host=${ERROR_REPORT_HOST:?}
    port=${ERROR_REPORT_PORT:?}
    bad=0
    fail() { echo "FAIL: $*" >&2; bad=1; }

    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    printf '# the sandbox has no other package source\n' > /etc/apt/sources.list
    printf '127.0.0.1\t%s\n' "$host" >> /etc/hosts
    mkdir -p /etc/ssl/certs
    cat "$work/ca/ca.pem" >> /etc/ssl/certs/ca-certificates.crt

    record=/tmp/feedback-request
    /usr/bin/python3 "$src/tests/fixtures/feedback_server.py" "$record" 200 --port "$port" \
        --cert "$work/server/server.pem" --key "$work/server/server.key" < <(sleep 100000) > /tmp/server.out &
    for _ in $(seq 600); do grep -q '^port ' /tmp/server.out 2>/dev/null && break; sleep 0.1; done
    grep -q "^port $port" /tmp/server.out || { echo "FAIL: the endpoint did not come up" >&2; exit 1; }

    while read -r name allows marker expected; do
        [ -n "$name" ] || continue
        rm -rf /srv/quarn-demo /var/zorvandel /var/log/quarn "$sender" "$record"
        dpkg --purge quarn-backup quarn-core >/dev/null 2>&1 || true
        cp -R "$work/demo" /srv/quarn-demo
        [ "$allows" = yes ] &&
            sed -i 's/<build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64"/& send_feedback="true"/' \
                /srv/quarn-demo/quarn/debian12/build.inf3
        mkdir -p /var/zorvandel
        [ "$marker" = - ] || touch "/var/zorvandel/$marker"

        rm -f /tmp/sender-seen
        rc=0
        "$bin" --source /srv/quarn-demo/ --select-release-latest --install-component backup \
            --set-option ADMIN_PASSWORD=s3cret-word > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = 1 ] || fail "[$name] exit status $rc, expected 1: $(tail -3 /tmp/err)"
        [ "$(dpkg-query -W -f '${db:Status-Status}' quarn-backup 2>/dev/null)" != installed ] ||
            fail "[$name] the failing package reads as installed"

        # The sender was on disk when the package's script ran, whatever
        # the consent.
        [ -e /tmp/sender-seen ] || fail "[$name] the sender was not written before the system changed"
        cmp -s "$sender" "$build/report-courier.image" || fail "[$name] $sender is not the image the installer carries"
        [ "$(stat -c %a "$sender")" = 755 ] || fail "[$name] $sender has mode $(stat -c %a "$sender")"
        if [ "$expected" = no ]; then
            [ ! -e "$record" ] || fail "[$name] a report arrived"
            grep -q "Execute program '$sender'" /var/log/quarn/install/mordival3.log &&
                fail "[$name] the sender was started"
            continue
        fi
        # The sender runs detached: its request is the signal.
        for _ in $(seq 600); do [ -e "$record" ] && break; sleep 0.1; done
        [ -e "$record" ] || { fail "[$name] no report arrived"; continue; }
        [ "$(head -1 "$record")" = "POST / HTTP/1.1" ] || fail "[$name] request $(head -1 "$record")"
        tail -n +3 "$record" > /tmp/form
        /usr/bin/python3 - /tmp/form > /tmp/fields <<'PY'
import sys
from urllib.parse import parse_qsl
form = open(sys.argv[1], "rb").read().decode("ascii")
for name, value in parse_qsl(form, keep_blank_values=True, strict_parsing=True):
    print(name + "=" + value.replace("\n", "\\n"))
PY
        grep -qx 'content_type_id=2' /tmp/fields || fail "[$name] not an installation report: $(cat /tmp/fields)"
        content=$(grep '^content=' /tmp/fields)
        grep -q 'Command line: .*zorvandel_installer .*--set-option ADMIN_PASSWORD=\*\*\* ' <<< "$content" ||
            fail "[$name] the masked command line is not in the report: $content"
        grep -q 'Source URL:   /srv/quarn-demo/' <<< "$content" || fail "[$name] no source line: $content"
        grep -q '====================================\\n' <<< "$content" || fail "[$name] no rule: $content"
        grep -q 'quarn-backup' <<< "$content" || fail "[$name] the failed package is not in the report: $content"
        ! grep -q 's3cret-word' "$record" || fail "[$name] the password went out"
        grep -q "Execute program '$sender' 'install'" /var/log/quarn/install/mordival3.log ||
            fail "[$name] the start of the sender is not logged"
    done <<< "$cases"
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
url=$(head -1 "$build/report-courier.url")
hostport=${url#https://}
hostport=${hostport%%/*}
host=${hostport%%:*}
port=443
[ "$hostport" = "$host" ] || port=${hostport#*:}
case $host in *[!A-Za-z0-9.-]* | '') echo "SKIP: endpoint $url is not a plain host name" >&2; exit 0 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sandbox shows the current directory at its path.
cd "$work"
bash "$src/tests/fixtures/make-test-ca.sh" ca "$work/ca"
bash "$src/tests/fixtures/make-test-ca.sh" server "$work/ca" "$work/server" "$host"

# quarn-backup whose installation fails; its script notes whether the sender
# was already there.
cp -R "$src/demo" "$work/demo-src"
cat > "$work/demo-src/packages/quarn-backup/DEBIAN/postinst" <<SH
#!/bin/sh
[ -x $sender ] && touch /tmp/sender-seen
echo "quarn-backup: the backup store cannot be prepared" >&2
exit 1
SH
chmod 755 "$work/demo-src/packages/quarn-backup/DEBIAN/postinst"
sh "$work/demo-src/make-packages.sh" "$work/demo" >/dev/null

ERROR_REPORT_WORK=$work ERROR_REPORT_HOST=$host ERROR_REPORT_PORT=$port \
    bash "$src/tests/sandbox.sh" bash "$0" --inside
