#!/bin/bash
# Panel extensions on the unattended installation road: the real
# zorvandel_installer on the demo update source, whose Debian 12 build offers
# the extension catalog of a loopback feed, with the real apt-get and dpkg and
# the stand-in of the panel's extension utility (tests/fixtures/
# extension-utility, bound over its fixed path) inside the sandbox.
#
# Extensions are installed, upgraded and removed alongside system packages;
# `dpkg-query -W` and the stand-in's list of installed extensions are the
# truth. An extension whose utility run fails does not stop the rest, and the
# run names it at its end instead of claiming success. A feed that cannot be
# read leaves the build without its extensions, and says why in the log.
#
# EXTENSIONS_ROAD_GROUPS="road" runs only the named groups (while working on
# them).
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
bin=${MORDIVAL_BINARY_DIR:?}/zorvandel_installer
sandbox=$src/tests/sandbox.sh
[ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }

log=/var/log/quarn/install/mordival3.log
standin=/var/lib/extension-standin

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${EXTENSIONS_ROAD_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }

    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    printf '# the sandbox has no other package source\n' > /etc/apt/sources.list
    cp -R "$work/demo" /srv/quarn-demo

    # The feed server: its files under /srv/feed, its port once it listens.
    mkdir -p /srv/feed
    mkfifo /tmp/feed-stdin
    python3 "$src/tests/fixtures/ext_feed_server.py" /srv/feed /tmp/feed-requests \
        < /tmp/feed-stdin > /tmp/feed-port 2>/tmp/feed-errors &
    exec 3> /tmp/feed-stdin
    for _ in $(seq 600); do grep -q '^port ' /tmp/feed-port && break; sleep 0.1; done
    port=$(sed -n 's/^port //p' /tmp/feed-port)
    [ -n "$port" ] || { echo "FAIL: [$group] the feed server did not start: $(cat /tmp/feed-errors)" >&2; exit 1; }
    base=http://127.0.0.1:$port

    # package CODE VERSION [MORE]: an extension package the stand-in installs.
    package() { printf 'code=%s\nversion=%s\n%s' "$1" "$2" "${3:-}" > "/srv/feed/$1-$2.ext"; }
    # feed NAME CODE:VERSION:RELEASE...: a feed offering those extensions.
    feed() {
        local name=$1 item code version release sep=""
        shift
        {
            printf '['
            for item in "$@"; do
                IFS=: read -r code version release <<< "$item"
                printf '%s{"code": "%s", "name": "Extension %s", "version": "%s", "release": "%s", "download_url": "%s"}' \
                    "$sep" "$code" "$code" "$version" "$release" "$base/$code-$version-$release.ext"
                sep=", "
            done
            printf ']\n'
        } > "/srv/feed/$name"
    }

    installed() { { dpkg-query -W -f '${db:Status-Status} ${Package} ${Version}\n' 'quarn-*' 2>/dev/null || true; } |
        sed -n 's/^installed //p' | sort | tr '\n' ' '; }
    extensions() { cat $standin/installed 2>/dev/null | tr '\n' ' '; }
    expect() {
        local want_packages=$1 want_extensions=$2 what=$3
        [ "$(installed)" = "$want_packages" ] || fail "$what: installed packages [$(installed)], expected [$want_packages]"
        [ "$(extensions)" = "$want_extensions" ] ||
            fail "$what: installed extensions [$(extensions)], expected [$want_extensions]"
    }
    # run EXPECTED-STATUS FEED OPTIONS...
    run() {
        local status=$1 name=$2
        shift 2
        rc=0
        "$bin" --source /srv/quarn-demo/ --ext-catalog-url "$base/$name" "$@" > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = "$status" ] || fail "$*: exit status $rc, expected $status; stderr: $(tail -n 5 /tmp/err)"
    }
    says() { grep -qF "$1" /tmp/out /tmp/err || fail "$2: the run did not say '$1': $(cat /tmp/out /tmp/err | tail -n 5)"; }
    silent() { grep -qF "$1" /tmp/out /tmp/err && fail "$2: the run said '$1'"; return 0; }

    core="quarn-core 12.0.18-1 "
    case $group in
    road)
        package sitebuilder 1.0-1
        package sitebuilder 1.1-1
        package mailtools 2.0-1 $'exit=5\nmessage=licence key required\n'
        feed first.json sitebuilder:1.0:1 mailtools:2.0:1
        feed second.json sitebuilder:1.1:1 mailtools:2.0:1

        # An extension and a system component in one installation.
        run 0 first.json --select-release-latest --install-component sitebuilder --install-component backup
        says "The changes were applied successfully." "install"
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.0-1 " "install"
        grep -q "^--upgrade-url	$base/sitebuilder-1.0-1.ext	1$" $standin/calls ||
            fail "install: the utility's calls: $(cat $standin/calls)"

        # The feed offers a newer version: the upgrade installs it over the old.
        run 0 second.json --select-release-current --upgrade-installed-components
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.1-1 " "upgrade"

        # A failing extension: the system package beside it is installed, and
        # the run ends naming the extension and why, not as a success.
        run 1 second.json --select-release-current --install-component mailtools --install-component lang-de
        says "The installation ended, but some extensions failed:" "failing extension"
        says "Extension ext-mailtools could not be installed (exit status 5): licence key required" "failing extension"
        silent "The changes were applied successfully." "failing extension"
        expect "quarn-backup 12.0.18-1 ${core}quarn-lang-de 12.0.18-1 " "sitebuilder 1.1-1 " "failing extension"

        # In XML mode the status document carries the failure.
        rm -f /srv/feed/mailtools-2.0-1.ext
        package mailtools 2.0-1 $'exit=6\nmessage=no licence for this server\n'
        run 0 second.json --select-release-current --install-component mailtools --enable-xml-output --no-daemon
        grep -q '<mordival status="install_error" error_message="[^"]*no licence for this server' /tmp/out ||
            fail "XML failure: $(cat /tmp/out)"

        # Removal of the extension's component; the system packages stay.
        run 0 second.json --select-release-current --remove-component sitebuilder
        expect "quarn-backup 12.0.18-1 ${core}quarn-lang-de 12.0.18-1 " "" "remove"
        grep -q "^--uninstall	sitebuilder	1$" $standin/calls || fail "remove: the utility's calls: $(cat $standin/calls)"
        ;;
    unreadable)
        # A feed the installer cannot read (broken, or an error page): the
        # build loads without its extensions, the log says why, and the
        # installation of system components goes on.
        printf '{"code": ' > /srv/feed/broken.json
        for name in broken.json missing.json; do
            rm -f $log
            run 0 "$name" --select-release-latest --install-component backup
            expect "quarn-backup 12.0.18-1 $core" "" "$name"
            grep -q "Failed to collect extension catalog packages" $log ||
                fail "$name: the log does not say why the feed was not read"
            dpkg --purge quarn-backup quarn-core >/dev/null 2>&1 || fail "$name: purge"
        done
        ;;
    esac
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$src/demo/make-packages.sh" "$work/demo" >/dev/null
# The Debian 12 build offers two extensions of the feed, each as a component
# of its own (its name comes from the feed).
build=$work/demo/quarn/debian12/build.inf3
python3 - "$build" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
extra = """    <component name="sitebuilder" description="">
        <requires>base</requires>
        <keypackages>
            <keypackage name="ext-sitebuilder"/>
        </keypackages>
    </component>
    <component name="mailtools" description="">
        <requires>base</requires>
        <keypackages>
            <keypackage name="ext-mailtools"/>
        </keypackages>
    </component>
    <ext_catalog url="http://127.0.0.1:9/unused"/>
"""
assert text.count("</build>") == 1
open(path, "w").write(text.replace("</build>", extra + "</build>"))
PY

failures=0
read -r -a groups <<< "${EXTENSIONS_ROAD_GROUPS:-road unreadable}"
pids=()
for group in "${groups[@]}"; do
    EXTENSIONS_ROAD_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" --bind "$src/tests/fixtures/extension-utility:/usr/local/qsd/bin/extension" \
        bash ${EXTENSIONS_ROAD_TRACE:+-x} "$src/tests/e2e/extensions_road_test.sh" --group "$group" &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "FAIL: group ${groups[$i]} failed" >&2
        failures=$((failures + 1))
    fi
done
if [ $failures != 0 ]; then
    echo "extensions road: $failures group(s) failed" >&2
    exit 1
fi
echo "extensions road: all checks passed"
