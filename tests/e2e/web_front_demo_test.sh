#!/bin/bash
# The web wizard end to end in a real browser: service mode starts the web
# wizard on the demo update source and prints its one-time secret; Debian's
# chromium (headless, through playwright-core) logs in with it, chooses the
# demo product and its typical installation with a preview, adds a component,
# fills in settings (the administrator's password among them), installs,
# follows the progress page to its end and returns to the summary. dpkg is
# the judge of what was installed. Screenshots and page sources of every step
# are kept in the build tree (web_frontend_shots/demo/).
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
bin=${MORDIVAL_BINARY_DIR:?}
[ -x "$bin/zorvandel_installer" ] || { echo "FAIL: $bin/zorvandel_installer is not built" >&2; exit 1; }
[ -x /usr/bin/chromium ] || { echo "FAIL: /usr/bin/chromium is missing (scripts/setup-deps.sh)" >&2; exit 1; }
[ -d "$src/tests/web_frontend/browser/node_modules/playwright-core" ] ||
    { echo "FAIL: playwright-core is missing (scripts/setup-deps.sh)" >&2; exit 1; }

work=$(mktemp -d -p "$bin")  # /tmp is private inside the sandbox
trap 'rm -rf "$work"' EXIT
# shellcheck source=../e2e/demo_support.sh
. "$src/tests/e2e/demo_support.sh"
demo_source "$work/demo"
shots=$bin/web_frontend_shots/demo
rm -rf "$shots" && mkdir -p "$shots"

B=$bin/zorvandel_installer SRC=$src DEMO=$work/demo SHOTS=$shots bash "$src/tests/sandbox.sh" bash -c '
    set -uo pipefail
    bad=0
    fail() { echo "FAIL: $*" >&2; bad=1; }
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null
    : > /etc/apt/sources.list
    cp -R "$DEMO" /srv/quarn-demo
    out=$("$B" --source /srv/quarn-demo/ --service-mode 2>/tmp/service.err) || fail "service mode: $out $(cat /tmp/service.err)"
    secret=$(printf "%s\n" "$out" | sed -n "s/^Secret: //p")
    [ ${#secret} -ge 20 ] || fail "service mode printed no secret: $out"
    export HOME=/tmp
    timeout 1200 node "$SRC/tests/web_frontend/browser/demo_walk.js" https://127.0.0.1:8447 "$secret" "$SHOTS" ||
        fail "the browser walk"
    dpkg-query -W -f "\${Package} \${db:Status-Status}\n" "quarn-*" > /tmp/installed
    for p in quarn-core quarn-web quarn-mail-lite quarn-stats; do
        grep -qx "$p installed" /tmp/installed || fail "$p is not installed: $(cat /tmp/installed)"
    done
    grep -qx "quarn-mail-full installed" /tmp/installed && fail "quarn-mail-full was installed"
    grep -q "panel_port" /opt/qsd/etc/installer-settings.conf 2>/dev/null &&
        { grep -q "8444" /opt/qsd/etc/installer-settings.conf || fail "the changed setting did not reach the settings file"; }
    grep -q "Demo-pass-1234" /var/log/quarn/install/mordival3.log && fail "the password reached the log"
    cp /var/log/quarn/install/mordival3.log "$SHOTS/" 2>/dev/null
    exit $bad' || { echo "FAIL: web wizard demo walk" >&2; exit 1; }
echo PASS
