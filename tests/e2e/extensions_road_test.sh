#!/bin/bash
# Panel extensions on the unattended installation road: the real
# zorvandel_installer on the demo update source, whose Debian 12 build offers
# the extension sitebuilder of its own feed (served here on the loopback
# address the build names), with the real apt-get and dpkg and the stand-in
# of the panel's extension utility (tests/fixtures/extension-utility, bound
# over its fixed path) inside the sandbox. Other feeds come through
# --ext-catalog-url.
#
# Extensions are installed, upgraded and removed alongside system packages;
# `dpkg-query -W` and the stand-in's list of installed extensions are the
# truth. An extension whose utility run fails does not stop the rest, and the
# run names it at its end instead of claiming success, also when only system
# packages are installed. Extensions removed before the package tool fails
# are reported as removed. A feed that cannot be read (broken, an error page,
# too large, or no server at all) leaves the build without its extensions,
# and says why in the log.
#
# EXTENSIONS_ROAD_GROUPS="road" runs only the named groups (while working on
# them).
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths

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

    # The feed server serves the update source, so the build's own feed and
    # its extension package are where the build says; the feeds of the test
    # go beside them. It listens on the build's port, but for the group
    # "unreadable" on a free one: there nothing may answer at the build's
    # address.
    demo_feed=$(sed -n 's/.*<ext_catalog url="\([^"]*\)".*/\1/p' /srv/quarn-demo/quarn/debian12/build.inf3)
    [[ $demo_feed =~ ^http://127\.0\.0\.1:([0-9]+)(/.*)/feed\.json$ ]] ||
        { echo "FAIL: [$group] the demo's feed URL: '$demo_feed'" >&2; exit 1; }
    port=${BASH_REMATCH[1]}
    feed_path=${BASH_REMATCH[2]}
    feeds=/srv/quarn-demo$feed_path
    case $group in unreadable) port=0 ;; esac
    mkfifo /tmp/feed-stdin
    python3 "$src/tests/fixtures/ext_feed_server.py" /srv/quarn-demo /tmp/feed-requests --port "$port" \
        < /tmp/feed-stdin > /tmp/feed-port 2>/tmp/feed-errors &
    exec 3> /tmp/feed-stdin
    for _ in $(seq 600); do grep -q '^port ' /tmp/feed-port && break; sleep 0.1; done
    port=$(sed -n 's/^port //p' /tmp/feed-port)
    [ -n "$port" ] || { echo "FAIL: [$group] the feed server did not start: $(cat /tmp/feed-errors)" >&2; exit 1; }
    base=http://127.0.0.1:$port$feed_path

    # package CODE VERSION [MORE]: an extension package the stand-in installs.
    package() { printf 'code=%s\nversion=%s\n%s' "$1" "$2" "${3:-}" > "$feeds/$1-$2.ext"; }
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
        } > "$feeds/$name"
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
    # run EXPECTED-STATUS FEED OPTIONS...: FEED "-" is the build's own.
    run() {
        local status=$1 name=$2
        shift 2
        [ "$name" = - ] || set -- --ext-catalog-url "$base/$name" "$@"
        rc=0
        "$bin" --source /srv/quarn-demo/ "$@" > /tmp/out 2> /tmp/err < /dev/null || rc=$?
        [ $rc = "$status" ] || fail "$*: exit status $rc, expected $status; stderr: $(tail -n 5 /tmp/err)"
    }
    says() { grep -qF "$1" /tmp/out /tmp/err || fail "$2: the run did not say '$1': $(cat /tmp/out /tmp/err | tail -n 5)"; }
    silent() { grep -qF "$1" /tmp/out /tmp/err && fail "$2: the run said '$1'"; return 0; }

    core="quarn-core 12.0.18-1 "
    case $group in
    road)
        package sitebuilder 1.1-1
        package mailtools 2.0-1 $'exit=5\nmessage=licence key required\n'
        feed second.json sitebuilder:1.1:1 mailtools:2.0:1

        # An extension of the demo's own feed and a system component in one
        # installation; the feed names the extension's component.
        run 0 - --select-release-latest --install-component sitebuilder --install-component backup
        says "The changes were applied successfully." "install"
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.0-1 " "install"
        grep -q "^--upgrade-url	$base/sitebuilder-1.0-1.ext	1$" $standin/calls ||
            fail "install: the utility's calls: $(cat $standin/calls)"
        run 0 - --select-release-current --show-components
        grep -Eq '^ +sitebuilder +\[up2date\] - Site builder$' /tmp/out ||
            fail "--show-components: the installed extension: $(cat /tmp/out)"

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
        rm -f "$feeds/mailtools-2.0-1.ext"
        package mailtools 2.0-1 $'exit=6\nmessage=no licence for this server\n'
        run 0 second.json --select-release-current --install-component mailtools --enable-xml-output --no-daemon
        grep -q '<mordival status="install_error" error_message="[^"]*no licence for this server' /tmp/out ||
            fail "XML failure: $(cat /tmp/out)"

        # Removal of the extension's component; the system packages stay.
        run 0 second.json --select-release-current --remove-component sitebuilder
        expect "quarn-backup 12.0.18-1 ${core}quarn-lang-de 12.0.18-1 " "" "remove"
        grep -q "^--uninstall	sitebuilder	1$" $standin/calls || fail "remove: the utility's calls: $(cat $standin/calls)"
        ;;
    removal)
        # An extension whose removal the utility refuses, and a system package
        # whose installation fails (its directory is on a read-only file
        # system).
        package sitebuilder 1.1-1 $'remove_exit=7\nremove_message=the site builder still hosts 2 sites\n'
        package sitebuilder 1.2-1
        feed stuck.json sitebuilder:1.1:1
        feed freed.json sitebuilder:1.2:1
        run 0 stuck.json --select-release-latest --install-component sitebuilder --install-component backup
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.1-1 " "install"

        # Only system packages are installed, but extensions are still
        # removed: the failed removal is named and the run is no success.
        run 1 stuck.json --select-release-current --remove-component sitebuilder --install-system-only
        says "The installation ended, but some extensions failed:" "system only"
        says "Extension ext-sitebuilder could not be removed (exit status 7): the site builder still hosts 2 sites" \
            "system only"
        silent "The changes were applied successfully." "system only"
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.1-1 " "system only"

        # The extension goes before the package tool runs; when the package
        # tool then fails, the run says the extension is gone nonetheless.
        run 0 freed.json --select-release-current --upgrade-installed-components
        expect "quarn-backup 12.0.18-1 $core" "sitebuilder 1.2-1 " "upgrade"
        mkdir -p /usr/share/quarn/lang/fr
        mount -t tmpfs -o ro tmpfs /usr/share/quarn/lang/fr
        run 1 freed.json --select-release-current --remove-component sitebuilder --install-component lang-fr
        says "These extensions had already been removed and stay removed: ext-sitebuilder." "package tool failure"
        silent "The changes were applied successfully." "package tool failure"
        expect "quarn-backup 12.0.18-1 $core" "" "package tool failure"
        ;;
    unreadable)
        # A feed the installer cannot read: the build loads without its
        # extensions, the log says why, and the installation of system
        # components goes on. The last row is the build's own feed, with no
        # server behind its address.
        printf '{"code": ' > "$feeds/broken.json"
        { head -c $((9 * 1024 * 1024)) /dev/zero | tr '\0' ' '; printf '[]'; } > "$feeds/huge.json"
        while read -r -u 4 name reason; do
            rm -f $log
            run 0 "$name" --select-release-latest --install-component backup
            expect "quarn-backup 12.0.18-1 $core" "" "$name"
            grep -q "Failed to collect extension catalog packages" $log && grep -qF "$reason" $log ||
                fail "$name: the log does not say why the feed was not read: $(grep -A1 'extension catalog' $log)"
            dpkg --purge quarn-backup quarn-core >/dev/null 2>&1 || fail "$name: purge"
        done 4<<ROWS
broken.json  Failed to parse extension catalog feed
missing.json Failed to parse extension catalog feed
huge.json    the answer is larger than 8388608 bytes
-            Failed to download extension catalog feed by URL $demo_feed?platform=
ROWS
        ;;
    esac
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
demo_work
# Beside the demo's sitebuilder, the Debian 12 build offers a second
# extension as a component of its own (its name comes from the feed).
build=$work/demo/quarn/debian12/build.inf3
python3 - "$build" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
extra = """    <component name="mailtools" description="">
        <requires>base</requires>
        <keypackages>
            <keypackage name="ext-mailtools"/>
        </keypackages>
    </component>
"""
assert text.count("</build>") == 1
open(path, "w").write(text.replace("</build>", extra + "</build>"))
PY

failures=0
read -r -a groups <<< "${EXTENSIONS_ROAD_GROUPS:-road removal unreadable}"
start_group() {
    EXTENSIONS_ROAD_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" --bind "$src/tests/fixtures/extension-utility:/usr/local/qsd/bin/extension" \
        bash ${EXTENSIONS_ROAD_TRACE:+-x} "$src/tests/e2e/extensions_road_test.sh" --group "$1"
}
run_groups "extensions road" "$failures" start_group "${groups[@]}"
