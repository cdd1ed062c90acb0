#!/bin/bash
# The queries answered from the component tree by the real zorvandel_installer
# against the demo update source, with the real apt-get and dpkg inside the
# sandbox: --show-components (with and without --show-options, text and XML),
# --show-releases and --check-updates. The run adds the demo's signed APT
# repository to APT (its key from the build description), refreshes the
# index, reads the installed and available packages and compares them with
# the components: what dpkg -i put there decides the marks.
#
# Around every run: the demo repository is the only APT source in the sandbox
# (no network is needed; the sandbox starts APT without sources or lists),
# but for the group large-index, which keeps the host's sources and package
# lists so that one run works through a full distribution index. After the run the list file the installer added
# is gone and sources.list is as it was. A repository signed by a key the
# description does not carry must fail with apt's reason, never look like a
# repository without packages; an interrupted run restores APT too, and a
# run stopped while it reads a tool's output or imports a key says it was
# interrupted; what a killed run left is cleaned up by the next one.
#
# Standard output and the exit status must match
# tests/fixtures/expected/tree_queries/ byte for byte; after a deliberate
# change of an answer, MORDIVAL_UPDATE_EXPECTED=1 writes the outputs over the
# expected files: review them with git diff.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
expected=$src/tests/fixtures/expected/tree_queries

# Each line: group, expected file, exit status, options after --source.
# Groups: clean (nothing of the product installed), current (the 12.0.18
# packages of base and web installed, with the first of the release's two
# patches), update (quarn-core 12.0.18-0, an
# earlier build of the current release), old (quarn-core 11.8.0-1, a release
# the catalog no longer offers). The groups checks and interrupts check more than
# the answers (see there).
cases='
clean    components.txt          0 --select-release-latest --show-components
clean    components-options.txt  0 --select-release-latest --show-components --show-options
clean    components.xml          0 --select-release-latest --show-components --enable-xml-output
clean    components-options.xml  0 --select-release-latest --show-components --show-options --enable-xml-output
clean    releases.txt            0 --select-release-latest --show-releases
clean    releases.xml            0 --select-release-latest --show-releases --enable-xml-output
clean    updates.txt             1 --select-release-latest --check-updates
clean    updates.xml             0 --select-release-latest --check-updates --enable-xml-output
current  current-components.txt  0 --select-release-current --show-components
current  current-components.xml  0 --select-release-current --show-components --enable-xml-output
current  current-updates.xml     0 --select-release-current --check-updates --enable-xml-output
update   update-updates.txt      0 --check-updates
update   update-updates.xml      0 --check-updates --enable-xml-output
update   update-components.txt   0 --select-release-current --show-components
old      old-components.txt      0 --select-release-latest --show-components
old      old-updates.xml         0 --select-release-latest --check-updates --enable-xml-output
large-index components.txt       0 --select-release-latest --show-components
'

apt_list=/etc/apt/sources.list.d/50zekt_mordival.list

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${TREE_QUERIES_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }

    . "$src/tests/e2e/signal_support.sh"
    cp -R "$work/demo" /srv/quarn-demo
    case $group in
        current)
            dpkg -i /srv/quarn-demo/quarn/debian12/pool/main/quarn-core_12.0.18-1_all.deb \
                /srv/quarn-demo/quarn/debian12/pool/main/quarn-web_*_all.deb >/dev/null 2>&1 ||
                fail "dpkg -i 12.0.18"
            # Patch 1 of the release is installed already; 2 is available.
            mkdir -p /root/.mordival
            cat > /root/.mordival/microupdates.xml <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<patches>
    <product id="quarn" version="12.0.18" installed-at="20261201T101500">
        <patch version="1" timestamp="1700100000" installed-at="20261205T080910" />
    </product>
</patches>
XML
            ;;
        update | old)
            version=12.0.18-0
            [ $group = old ] && version=11.8.0-1
            dpkg -i "$work/quarn-core_${version}_all.deb" >/dev/null 2>&1 || fail "dpkg -i $version"
            ;;
        checks | interrupts | large-index) ;;
    esac
    # The host's sources.list may be missing (large-index).
    sources_sum() { { md5sum < /etc/apt/sources.list; } 2>/dev/null || echo absent; }
    before=$(sources_sum)

    # run EXPECTED-STATUS OPTIONS...: one run; the APT configuration must be
    # back as it was afterwards.
    run() {
        local status=$1
        shift
        rc=0
        "$bin" --source /srv/quarn-demo/ "$@" > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = "$status" ] || fail "$*: exit status $rc, expected $status; stderr: $(tail -5 /tmp/err)"
        [ ! -e $apt_list ] || fail "$*: $apt_list left behind"
        [ "$(sources_sum)" = "$before" ] || fail "$*: sources.list changed"
    }

    if [ "$group" != checks ] && [ "$group" != interrupts ]; then
        while read -r name file status args; do
            [ "$name" = "$group" ] || continue
            # shellcheck disable=SC2086
            run "$status" $args
            expect_output /tmp/out "$expected/$file" "$args"
        done <<< "$cases"
        exit $bad
    fi

    # -- Interruptions and killed runs -----------------------------------------
    if [ "$group" = interrupts ]; then
        # stall TOOL PATTERN: TOOL (apt-cache, gpg) writes /tmp/TOOL-started
        # and waits a while when its arguments match the shell PATTERN, then does
        # its work and writes /tmp/TOOL-finished.
        stall() {
            mv "/usr/bin/$1" "/usr/bin/$1.real"
            cat > "/usr/bin/$1" <<SH
#!/bin/sh
case "\$*" in
$2)
    echo "Package files:"
    touch /tmp/$1-started
    sleep 4 ;;
esac
rc=0
/usr/bin/$1.real "\$@" || rc=\$?
touch /tmp/$1-finished
exit \$rc
SH
            chmod 755 "/usr/bin/$1"
            rm -f "/tmp/$1-started" "/tmp/$1-finished"
        }
        unstall() { mv "/usr/bin/$1.real" "/usr/bin/$1"; }
        # started TOOL: waits until the stalled tool runs (a loaded machine may
        # take minutes to get there).
        started() {
            for _ in $(seq 3000); do [ -e "/tmp/$1-started" ] && return 0; sleep 0.1; done
            fail "$1 was never started"
        }

        # SIGINT while the release check reads apt-cache's output, and while the
        # key is imported: the run reports the interruption (never a
        # configuration error or a refused key), and APT and /tmp are clean.
        for point in "apt-cache policy" "gpg *--dearmor*"; do
            tool=${point%% *}
            stall "$tool" "${point#* }"
            "$bin" --source /srv/quarn-demo/ --select-release-latest --show-components > /tmp/out 2> /tmp/err &
            pid=$!
            started "$tool"
            kill -INT $pid
            rc=0
            wait $pid || rc=$?
            [ $rc = 1 ] || fail "SIGINT at $point: exit status $rc"
            grep -q "Interrupted by user" /tmp/out || fail "SIGINT at $point: not reported as such: $(tail -5 /tmp/out)"
            ! grep -q "Not found source\|Can not import" /tmp/out || fail "SIGINT at $point: $(tail -5 /tmp/out)"
            [ ! -e $apt_list ] || fail "SIGINT at $point: $apt_list left behind"
            ! ls -d /tmp/mordival-gpg.* 2>/dev/null || fail "SIGINT at $point: a key file left behind"
            unstall "$tool"
        done

        # kill -9 during the key import leaves the list file and the key file;
        # the next run removes both.
        stall gpg "*--dearmor*"
        "$bin" --source /srv/quarn-demo/ --select-release-latest --show-components > /tmp/out 2> /tmp/err &
        pid=$!
        started gpg
        kill -KILL $pid
        wait $pid || true
        # The orphaned stand-in goes on; its import must be over before the next run.
        for _ in $(seq 3000); do [ -e /tmp/gpg-finished ] && break; sleep 0.1; done
        ls -d /tmp/mordival-gpg.* > /dev/null 2>&1 || fail "kill -9: no key file to clean up (test premise)"
        [ -e $apt_list ] || fail "kill -9: no list file to clean up (test premise)"
        unstall gpg
        run 0 --select-release-latest --show-components
        ! ls -d /tmp/mordival-gpg.* 2>/dev/null || fail "kill -9: the next run left the key file"
        exit $bad
    fi

    # -- Checks beyond the answers ---------------------------------------------
    log=/var/log/quarn/install/mordival3.log

    # The line the run gave APT, naming the keyring of the product's key
    # (keyrings stay), and nothing in the system-wide keyring.
    run 0 --select-release-latest --show-components
    line_re="deb \[signed-by=/etc/apt/keyrings/mordival-[0-9a-f]*\.gpg\] file:///srv/quarn-demo/quarn/debian12 bookworm main"
    grep -q "add line '$line_re' to source list" $log ||
        fail "source line not logged: $(grep -i 'source line' $log | tail -2)"
    keys=$(cat /etc/apt/keyrings/mordival-*.gpg 2>/dev/null | gpg --batch --no-options --homedir "$(mktemp -d)" \
        --show-keys 2>/dev/null)
    grep -q "Quarn Demo Repository" <<< "$keys" || fail "the demo key was not written"
    [ ! -e /etc/apt/trusted.gpg ] || fail "a key went into the system-wide keyring"

    # --skip-cleanup keeps the list file for the administrator.
    rc=0
    "$bin" --source /srv/quarn-demo/ --select-release-latest --show-components --skip-cleanup > /tmp/out 2> /tmp/err ||
        rc=$?
    [ $rc = 0 ] || fail "--skip-cleanup: exit status $rc"
    grep -qx "$line_re" $apt_list 2>/dev/null ||
        fail "--skip-cleanup: list file $(cat $apt_list 2>&1)"
    rm -f $apt_list

    # A backup that an earlier installer left is put back in place.
    printf '# restored from the backup\n' > /etc/apt/sources.list.qm_back
    rc=0
    "$bin" --source /srv/quarn-demo/ --select-release-latest --show-components > /tmp/out 2> /tmp/err || rc=$?
    [ $rc = 0 ] || fail ".qm_back: exit status $rc"
    [ "$(cat /etc/apt/sources.list)" = "# restored from the backup" ] || fail ".qm_back not put back"
    [ ! -e /etc/apt/sources.list.qm_back ] || fail ".qm_back still there"
    before=$(sources_sum)

    # An interrupted run restores APT too: SIGINT while apt-get update runs.
    mv /usr/bin/apt-get /usr/bin/apt-get.real
    cat > /usr/bin/apt-get <<'SH'
#!/bin/sh
touch /tmp/apt-get-started
for _ in $(seq 1200); do [ -e /tmp/apt-get-go ] && break; sleep 0.05; done
exec /usr/bin/apt-get.real "$@"
SH
    chmod 755 /usr/bin/apt-get
    rm -f /tmp/apt-get-started
    "$bin" --source /srv/quarn-demo/ --select-release-latest --show-components > /tmp/out 2> /tmp/err &
    pid=$!
    for _ in $(seq 300); do [ -e /tmp/apt-get-started ] && break; sleep 0.1; done
    [ -e $apt_list ] || fail "SIGINT: the list file was not there during apt-get update"
    kill -INT $pid
    signal_taken $pid INT
    touch /tmp/apt-get-go
    rc=0
    wait $pid || rc=$?
    [ $rc != 0 ] || fail "SIGINT: the interrupted run reported success"
    [ ! -e $apt_list ] || fail "SIGINT: $apt_list left behind"
    mv /usr/bin/apt-get.real /usr/bin/apt-get

    # A repository signed by a key the description does not carry: apt's
    # reason, never a silent "not found".
    rm -rf /srv/other && cp -R "$work/other-key" /srv/other
    rc=0
    "$bin" --source /srv/other/ --select-release-latest --show-components > /tmp/out 2> /tmp/err || rc=$?
    [ $rc = 1 ] || fail "unknown key: exit status $rc"
    grep -q "NO_PUBKEY\|not signed\|could not be verified\|couldn't be verified" /tmp/err ||
        fail "unknown key: no reason on stderr: $(tail -5 /tmp/err)"
    grep -q "quarn/debian12" /tmp/err || fail "unknown key: the repository is not named: $(tail -5 /tmp/err)"
    [ ! -e $apt_list ] || fail "unknown key: $apt_list left behind"
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
demo_work

for version in 11.8.0-1 12.0.18-0; do
    make_core_deb "$src" "$work" $version
done

# The demo with its product repository signed again by a stranger's key.
cp -R "$work/demo" "$work/other-key"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-generate-key "Somebody Else <else@example.invalid>" rsa2048 sign never
(
    cd "$work/other-key/quarn/debian12/dists/bookworm"
    rm -f InRelease Release.gpg
    gpg --batch --quiet --clearsign --output InRelease Release
    gpg --batch --quiet --armor --detach-sign --output Release.gpg Release
)
gpgconf --kill gpg-agent >/dev/null 2>&1 || true
unset GNUPGHOME

# The groups are independent sandboxes: run them side by side.
start_group() {
    local host_apt=()
    [ "$1" = large-index ] && host_apt=(--host-apt)
    TREE_QUERIES_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" "${host_apt[@]}" bash "$src/tests/e2e/tree_queries_test.sh" --group "$1"
}
run_groups "tree queries" 0 start_group clean current update old checks interrupts large-index
