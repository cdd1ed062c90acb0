#!/bin/bash
# The unattended installation road of the real zorvandel_installer against the
# demo update source, with the real apt-get and dpkg inside the sandbox:
# install, upgrade and remove from the command line, with `dpkg-query -W` as
# the truth after each step. --show-packages (text and XML) must match
# tests/fixtures/expected/installation_road/ byte for byte and change nothing;
# the README's first command shows what scripts/demo.sh prints, and that
# block must be the real answer.
#
# Around the runs: the product repository the run adds to APT is gone
# afterwards, the lock is free, and the time statistics file holds one record
# per installation, failed ones marked as failed. A refused or interrupted
# run never reports success.
#
# Patches (group "patches", the demo served by a loopback HTTP server, the
# stand-in of the panel's service script at /etc/init.d/qsd): on an installed
# product, a run with nothing to install only handles the release's patches:
# --skip-patch applies and records nothing; a plain run applies both patches
# in order (commands, a file of the panel's tree replaced with its owner,
# group and mode), records them and restarts the service, and says so instead
# of "installed"; the next run has nothing left to do; --reinstall-patch
# applies the recorded patches once more.
#
# The endings that install nothing (group "endings", and the old-patch
# refusal in "patches"): nothing to do on a system without the product, the
# Custom type, --disable-major-updates, --remove-everything, and an installed
# patch newer than the source's, each in text and XML form, with exit
# statuses and status documents that tell the truth.
#
# After a deliberate change of an answer, MORDIVAL_UPDATE_EXPECTED=1 writes
# the outputs over the expected files: review them with git diff.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
expected=$src/tests/fixtures/expected/installation_road

apt_list=/etc/apt/sources.list.d/50zekt_mordival.list
log=/var/log/quarn/install/mordival3.log
stats=/var/log/quarn/install/qm_action_time.xml

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${INSTALLATION_ROAD_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }

    # The demo repository is APT's only source.
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    printf '# the sandbox has no other package source\n' > /etc/apt/sources.list
    before=$(md5sum /etc/apt/sources.list)
    demo=$work/demo
    case $group in examine | kernel | slow | sigint | killed | patches) demo=$work/$group ;; esac
    cp -R "$demo" /srv/quarn-demo

    # installed: the demo's packages dpkg knows, "name version" per line.
    # (dpkg-query fails when no package matches: that is an empty list.)
    installed() { { dpkg-query -W -f '${db:Status-Status} ${Package} ${Version}\n' 'quarn-*' 2>/dev/null || true; } |
        sed -n 's/^installed //p' | sort; }
    expect_installed() {
        local want=$1 what=$2 have
        have=$(installed | tr '\n' ' ')
        [ "$have" = "$want" ] || fail "$what: installed [$have], expected [$want]"
    }
    # run EXPECTED-STATUS OPTIONS...: one run; APT's configuration and the
    # lock must be as they were afterwards.
    run() {
        local status=$1
        shift
        rc=0
        "$bin" --source "${road_source:-/srv/quarn-demo/}" "$@" > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = "$status" ] || fail "$*: exit status $rc, expected $status; stderr: $(tail -n 5 /tmp/err)"
        [ ! -e $apt_list ] || fail "$*: $apt_list left behind"
        [ "$(md5sum /etc/apt/sources.list)" = "$before" ] || fail "$*: sources.list changed"
        "$bin" --query-status > /tmp/status 2>&1 || true
        grep -q "is not running" /tmp/status || fail "$*: the lock is still held: $(cat /tmp/status)"
    }
    # The run's words: its log lines on standard error, its report on standard output.
    says() { grep -qF "$1" /tmp/out /tmp/err || fail "$2: the run did not say '$1': $(cat /tmp/out /tmp/err | tail -n 5)"; }
    # wait_for_postinst PID: until the slow postinst of the run PID has
    # started; a run that ends before it (it failed) is not waited for.
    wait_for_postinst() {
        for _ in $(seq 3000); do
            [ -e /tmp/postinst-started ] && return
            kill -0 "$1" 2> /dev/null || break
            sleep 0.1
        done
        [ -e /tmp/postinst-started ] || fail "the postinst never ran; stderr: $(tail -n 5 /tmp/err)"
    }
    # The statuses of the recorded actions, in order.
    recorded() { grep -o 'status="[a-z]*"' "$stats" 2>/dev/null | sed 's/status=//; s/"//g' | tr '\n' ' '; }
    recorded_modes() { grep -o '<release [^>]*mode="[a-z_]*"' "$stats" 2>/dev/null | sed 's/.*mode=//; s/"//g' | tr '\n' ' '; }

    core=quarn-core\ 12.0.18-1
    case $group in
    plan)
        # Nothing installed to remove: an error, and the status area says the
        # run failed.
        run 1 --select-release-latest --remove-component backup
        # (run asked --query-status already; asking stops the status server,
        # which then clears the area.)
        grep -q "Mordival failed" /tmp/status || fail "clean removal: the status area: $(cat /tmp/status)"

        # The plan of an installation, and nothing changes.
        run 0 --select-release-latest --install-component backup --show-packages
        expect_output /tmp/out "$expected/plan.txt" "--show-packages"
        run 0 --select-release-latest --install-component backup --show-packages --enable-xml-output
        expect_output /tmp/out "$expected/plan.xml" "--show-packages --enable-xml-output"
        expect_installed "" "--show-packages"
        [ ! -e "$stats" ] || fail "--show-packages recorded an installation"

        # One component: its packages and what they need, then the release's
        # patches: the run reads the installed packages again after apt, so
        # the new release counts as installed when its patches come.
        logged_before=$(wc -l < "$log")
        run 0 --select-release-latest --install-component backup
        says "The changes were applied successfully." "--install-component backup"
        says "Patches were installed successfully." "patches of the first installation"
        tail -n +$((logged_before + 1)) "$log" | grep -qF "will not be installed since the product is not installed" &&
            fail "--install-component backup: the patches took the new release for not installed"
        expect_installed "quarn-backup 12.0.18-1 $core " "--install-component backup"
        grep -q 'component name="quarn/backup" mode="I"' "$stats" || fail "no record of the installation: $(cat $stats)"

        # The same again: nothing at all to do, and it says so.
        run 0 --select-release-current --install-component backup
        says "You already have the latest version of product(s) and all selected components" "second install"
        expect_installed "quarn-backup 12.0.18-1 $core " "second install"
        run 0 --select-release-current --install-component backup --show-packages
        expect_output /tmp/out "$expected/plan-nothing.txt" "--show-packages with nothing to do"

        # A component goes, and a package by name.
        run 0 --select-release-current --remove-component backup
        expect_installed "$core " "--remove-component backup"
        run 0 --select-release-current --install-component lang-de
        expect_installed "$core quarn-lang-de 12.0.18-1 " "--install-component lang-de"
        run 0 --select-release-current --remove-package quarn-lang-de
        expect_installed "$core " "--remove-package quarn-lang-de"
        # One record per installation; every installation applies the
        # release's patches afterwards, recorded as "mu_install" (the removal
        # of a package by name records no components, so it reads as one too).
        [ "$(recorded)" = "success success success success success success success success " ] ||
            fail "records: $(recorded)"
        [ "$(recorded_modes)" = "install mu_install update mu_install update mu_install mu_install mu_install " ] ||
            fail "recorded modes: $(recorded_modes)"
        ;;
    everything)
        run 0 --select-release-latest --install-everything
        expect_installed "quarn-backup 12.0.18-1 $core quarn-extras 1.2.0-1 quarn-firewall 1.0.3-1 quarn-lang-de 12.0.18-1 quarn-lang-fr 12.0.18-1 quarn-mail-lite 12.0.18-1 quarn-stats 12.0.18-1 quarn-web 12.0.18-1 " \
            "--install-everything"
        ;;
    type)
        run 0 --select-release-latest --installation-type Typical
        expect_installed "$core quarn-mail-lite 12.0.18-1 quarn-web 12.0.18-1 " "--installation-type Typical"
        run 1 --select-release-current --installation-type Minimal
        says "You cannot select installation type for already installed products." "type on installed"
        expect_installed "$core quarn-mail-lite 12.0.18-1 quarn-web 12.0.18-1 " "refused type"
        ;;
    upgrade)
        dpkg -i "$work/quarn-core_12.0.18-0_all.deb" >/dev/null 2>&1 || fail "dpkg -i 12.0.18-0"
        # Held: the upgrade is refused, nothing changes.
        printf 'HOLD_PACKAGES=quarn-core\n' > /root/.mordivalrc
        run 1 --select-release-current --upgrade-installed-components
        says "quarn-core" "held upgrade"
        expect_installed "quarn-core 12.0.18-0 " "held upgrade"
        rm /root/.mordivalrc
        run 0 --select-release-current --upgrade-installed-components
        expect_installed "$core " "--upgrade-installed-components"
        grep -q 'mode="U" from="12.0.18-0"' "$stats" || fail "no upgrade record: $(cat $stats)"
        # The upgrade, then the release's patches applied again.
        [ "$(recorded)" = "success success " ] || fail "records: $(recorded)"
        ;;
    xml)
        # In the foreground: the status documents of success and failure.
        run 0 --select-release-latest --install-component web --enable-xml-output --no-daemon
        expect_output /tmp/out "$expected/xml-success.xml" "XML success"
        expect_installed "$core quarn-web 12.0.18-1 " "XML install"
        run 0 --select-release-current --installation-type Typical --enable-xml-output --no-daemon
        expect_output /tmp/out "$expected/xml-failure.xml" "XML failure"
        # In the background: the caller gets its answer at once.
        rc=0
        "$bin" --source /srv/quarn-demo/ --select-release-current --install-component backup --enable-xml-output \
            > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = 0 ] || fail "XML background start: exit status $rc"
        expect_output /tmp/out "$expected/xml-started.xml" "XML background start"
        # (each installation, then the release's patches applied again)
        for _ in $(seq 3000); do
            [ "$(recorded)" = "success success success success " ] && break
            sleep 0.1
        done
        for _ in $(seq 3000); do
            "$bin" --query-status > /tmp/status 2>/dev/null || true
            grep -q "is not running" /tmp/status && break
            sleep 0.1
        done
        [ ! -e $apt_list ] || fail "XML background: $apt_list left behind"
        expect_installed "quarn-backup 12.0.18-1 $core quarn-web 12.0.18-1 " "XML background install"
        ;;
    kernel)
        # quarn-backup pulls in a kernel here: refused unless allowed.
        run 1 --select-release-latest --install-component backup
        says "kernel" "kernel refused"
        expect_installed "" "kernel refused"
        run 0 --select-release-latest --install-component backup --allow-kernel-install
        [ "$(dpkg-query -W -f '${Version}' kernel 2>/dev/null)" = 1.0-1 ] || fail "--allow-kernel-install: no kernel"
        expect_installed "quarn-backup 12.0.18-1 $core " "--allow-kernel-install"
        ;;
    examine)
        run 1 --select-release-latest --install-component web
        says "Components validation detected at least one important issue:" "examination"
        says "the web server port is taken" "examination"
        expect_installed "" "stopped by the examination"
        run 0 --select-release-latest --install-component web --skip-components-check
        expect_installed "$core quarn-web 12.0.18-1 " "--skip-components-check"
        ;;
    slow)
        # The status server answers while the installation runs and ends
        # after it has told that the run finished.
        ask() { python3 - <<'PY'
import socket
s = socket.create_connection(("127.0.0.1", 10108), timeout=10)
s.sendall(b"<status/>")
s.shutdown(socket.SHUT_WR)
data = b""
while True:
    chunk = s.recv(4096)
    if not chunk:
        break
    data += chunk
print(data.decode())
PY
        }
        "$bin" --source /srv/quarn-demo/ --select-release-latest --install-component web --enable-xml-output \
            > /tmp/out 2> /tmp/err || fail "XML start: exit status $?"
        # A run that ends before its postinst (it failed) is not waited for:
        # the status server, asked once a second, says it finished, or has
        # ended with it.
        up=no
        for i in $(seq 3000); do
            [ -e /tmp/postinst-started ] && break
            if [ $((i % 10)) = 0 ]; then
                if answer=$(ask 2> /dev/null); then
                    up=yes
                    grep -q '<progress finished="true"' <<< "$answer" && break
                elif [ $up = yes ]; then
                    break
                fi
            fi
            sleep 0.1
        done
        [ -e /tmp/postinst-started ] || fail "the postinst never ran; the log ends: $(tail -n 5 "$log")"
        answer=$(ask 2>&1) || true
        grep -q '<stage stage="4" stage_n="4" id="inst"' <<< "$answer" || fail "progress during the run: $answer"
        grep -q 'finished=' <<< "$answer" && fail "finished before the end: $answer"
        touch /tmp/postinst-go
        # Asked until the run has ended (not through --query-status, which
        # would stop the server itself once the run has finished).
        for _ in $(seq 3000); do
            next=$(ask 2>&1) || break  # the status server has ended
            answer=$next
            grep -q '<progress finished="true"' <<< "$answer" && break
            sleep 0.1
        done
        grep -q '<progress finished="true">' <<< "$answer" || fail "finished answer: $answer"
        for _ in $(seq 100); do ask >/dev/null 2>&1 || break; sleep 0.1; done
        ask >/dev/null 2>&1 && fail "the status server still answers after the finished answer"
        expect_installed "$core quarn-web 12.0.18-1 " "slow install"
        ;;
    sigint)
        "$bin" --source /srv/quarn-demo/ --select-release-latest --install-component web > /tmp/out 2> /tmp/err &
        pid=$!
        wait_for_postinst $pid
        kill -INT $pid
        rc=0
        wait $pid || rc=$?
        [ $rc != 0 ] || fail "SIGINT: the interrupted run reported success"
        grep -q "The changes were applied successfully" /tmp/err && fail "SIGINT: success claimed"
        [ ! -e $apt_list ] || fail "SIGINT: $apt_list left behind"
        [ "$(md5sum /etc/apt/sources.list)" = "$before" ] || fail "SIGINT: sources.list changed"
        "$bin" --query-status > /tmp/status 2>&1 || true
        grep -q "is not running" /tmp/status || fail "SIGINT: the lock is still held"
        grep -q "Mordival failed" /tmp/status || fail "SIGINT: the status area does not say failed: $(cat /tmp/status)"
        [ "$(recorded)" = "failed " ] || fail "SIGINT: records $(recorded)"
        ;;
    killed)
        # The installer, apt-get and dpkg all killed while quarn-web's postinst
        # runs: dpkg keeps packages unpacked or half-configured. The next run
        # must not take them for installed: it lets dpkg finish them, says so,
        # and ends with every package configured.
        "$bin" --source /srv/quarn-demo/ --select-release-latest --install-component web > /tmp/out 2> /tmp/err &
        pid=$!
        wait_for_postinst $pid
        kill -KILL $pid
        wait $pid || true
        pkill -KILL -x apt-get || true
        pkill -KILL -x dpkg || true
        pkill -KILL -f /var/lib/dpkg/info/quarn-web.postinst || true
        for _ in $(seq 300); do pgrep -x dpkg > /dev/null || break; sleep 0.1; done
        [ -n "$(dpkg --audit 2>/dev/null)" ] || fail "killed: dpkg reports nothing unfinished (test premise)"
        [ "$(dpkg-query -W -f '${db:Status-Status}' quarn-web 2>/dev/null)" != installed ] ||
            fail "killed: quarn-web is configured (test premise)"
        touch /tmp/postinst-go
        run 0 --select-release-latest --install-component web
        says "dpkg reports packages that an interrupted run left unfinished" "after the kill"
        [ -z "$(dpkg --audit 2>/dev/null)" ] || fail "after the kill: dpkg still reports $(dpkg --audit 2>&1 | head -5)"
        expect_installed "$core quarn-web 12.0.18-1 " "after the kill"
        ;;
    patches)
        requests=/tmp/requests.log
        coproc SERVER { exec python3 "$src/tests/fixtures/download_server.py" /srv/quarn-demo "$requests"; }
        read -r word port <&"${SERVER[0]}"
        [ "$word" = port ] || { echo "FAIL: [$group] the HTTP server did not start" >&2; exit 1; }
        road_source=http://127.0.0.1:$port/
        dpkg -i /srv/quarn-demo/quarn/debian12/pool/main/quarn-{core,backup}_12.0.18-1_all.deb > /tmp/dpkg.out 2>&1 ||
            fail "dpkg -i: $(tail -n 5 /tmp/dpkg.out)"
        conf=/opt/qsd/etc/app.conf
        patch_runs=/opt/qsd/patch-runs
        mkdir -p /opt/qsd/etc /etc/init.d
        cp "$src/tests/fixtures/patches/qsd-service" /etc/init.d/qsd
        reset_conf() { printf 'old\n' > $conf && chown root:root $conf && chmod 0640 $conf; }
        reset_conf
        logged() { grep -qF "$1" "$log" || fail "$2: the log lacks '$1'"; }
        # patched WHAT COMMANDS-RUN CONF OWNER-GROUP-MODE INSTALLED-PATCHES RESTARTS
        patched() {
            local what=$1 have
            have=$({ cat $patch_runs 2>/dev/null || true; } | tr '\n' ' ')
            [ "$have" = "$2" ] || fail "$what: patch commands ran [$have], expected [$2]"
            [ "$(cat $conf)" = "$3" ] || fail "$what: $conf holds '$(cat $conf)', expected '$3'"
            have=$(stat -c '%U:%G %a' $conf)
            [ "$have" = "$4" ] || fail "$what: $conf is $have, expected $4"
            have=$(cat /var/zorvandel/installed-patches 2>/dev/null || true)
            [ "$have" = "$5" ] || fail "$what: the installed-patch list holds '$have', expected '$5'"
            have=$(grep -c restart /tmp/qsd-service.log 2>/dev/null || true)
            [ "${have:-0}" = "$6" ] || fail "$what: the service was restarted ${have:-0} times, expected $6"
        }
        nothing_to_do="You already have the latest version of product(s) and all selected components"

        run 0 --select-release-current --install-component backup --skip-patch
        logged "Patches will not be installed since --skip-patch option was specified." "--skip-patch"
        says "$nothing_to_do" "--skip-patch"
        patched "--skip-patch" "" old "root:root 640" "" 0
        grep -qs '<patch ' /root/.mordival/microupdates.xml && fail "--skip-patch: a patch was recorded"

        run 0 --select-release-current --install-component backup
        says "Patches were installed successfully." "patch run"
        grep -qF "The changes were applied successfully." /tmp/out /tmp/err && fail "patch run: claims an installation"
        logged "Patch quarn-12.0.18~patch2 installation summary: 2 items applied, 0 items skipped, 0 items failed." \
            "patch run"
        patched "patch run" "1 2 " new "root:daemon 644" quarn-12.0.18-2 1
        grep -q "^GET /quarn/debian12/files/app.conf " $requests || fail "patch run: the file did not come from the source"
        grep -q '<patch version="2" timestamp="1700200000" installed-at="' /root/.mordival/microupdates.xml ||
            fail "patch run: patch 2 is not recorded: $(cat /root/.mordival/microupdates.xml 2>/dev/null)"
        [ -z "$(find /opt/qsd/etc -name 'update*' -o -name '.backup*')" ] || fail "patch run: temporary files left"

        run 0 --select-release-current --install-component backup
        says "$nothing_to_do" "nothing left"
        patched "nothing left" "1 2 " new "root:daemon 644" quarn-12.0.18-2 1

        reset_conf
        run 0 --select-release-current --install-component backup --reinstall-patch
        says "Patches were installed successfully." "--reinstall-patch"
        patched "--reinstall-patch" "1 2 1 2 " new "root:daemon 644" quarn-12.0.18-2 2

        # The source now offers only patch 1, older than the installed patch
        # 2: a change of components is refused rather than leave the product
        # between patches, in text and XML; --reinstall-patch goes on.
        python3 - /srv/quarn-demo/quarn/debian12/patches.xml <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
open(path, "w").write(re.sub(r'\s*<patch version="2".*?</patch>', "", text, flags=re.S))
PY
        old_patch="Warning: you have installed patch which is newer than available in selected installation source."
        run 1 --select-release-current --install-component web
        says "$old_patch" "old patch"
        says "You can use '--reinstall-patch' to force reinstallation of old patch." "old patch"
        expect_installed "quarn-backup 12.0.18-1 $core " "old patch refused"
        run 0 --select-release-current --install-component web --enable-xml-output --no-daemon
        grep -q '<mordival status="install_error"' /tmp/out && grep -qF "$old_patch" /tmp/out ||
            fail "old patch (XML): $(cat /tmp/out)"
        expect_installed "quarn-backup 12.0.18-1 $core " "old patch refused (XML)"
        ;;
    endings)
        # The endings that install nothing, in text and XML form: the exit
        # status and the status document tell the truth.
        # xml_says STATUS TEXT WHAT: the one status document on standard output.
        xml_says() {
            [ "$(grep -c '<mordival ' /tmp/out)" = 1 ] || fail "$3: not one status document: $(cat /tmp/out)"
            grep -q "<mordival status=\"$1\"" /tmp/out || fail "$3: status is not $1: $(cat /tmp/out)"
            [ -z "$2" ] || grep -qF "$2" /tmp/out || fail "$3: the document lacks '$2': $(cat /tmp/out)"
        }
        # A component the product lacks: nothing to install, nothing installed.
        nothing="There are no products installed in the system. Installation will not continue."
        run 1 --select-release-latest --install-component nosuch
        says "$nothing" "nothing installed"
        run 0 --select-release-latest --install-component nosuch --enable-xml-output --no-daemon
        xml_says install_error "$nothing" "nothing installed (XML)"

        custom="Custom isn't allowed in non interacrive mode."
        run 1 --select-release-latest --installation-type Custom
        says "$custom" "Custom type"
        run 0 --select-release-latest --installation-type Custom --enable-xml-output --no-daemon
        xml_says error "Custom isn&apos;t allowed in non interacrive mode." "Custom type (XML)"
        expect_installed "" "Custom type"

        major="Available updates were not installed because they are major updates"
        run 0 --select-release-latest --install-component backup --disable-major-updates
        says "$major" "--disable-major-updates"
        run 0 --select-release-latest --install-component backup --disable-major-updates --enable-xml-output --no-daemon
        xml_says install_ok "" "--disable-major-updates (XML)"
        expect_installed "" "--disable-major-updates"
        [ ! -e "$stats" ] || fail "--disable-major-updates recorded an installation"

        run 0 --select-release-latest --install-component backup
        expect_installed "quarn-backup 12.0.18-1 $core " "installation before removing everything"
        run 0 --select-release-current --remove-everything --enable-xml-output --no-daemon
        xml_says ok "" "--remove-everything (XML)"
        expect_installed "" "--remove-everything"
        run 0 --select-release-latest --install-component backup
        run 0 --select-release-current --remove-everything
        says "The changes were applied successfully." "--remove-everything"
        expect_installed "" "--remove-everything (text)"
        ;;
    demo)
        # What scripts/demo.sh runs, with the output it shows.
        { "$bin" --source /srv/quarn-demo/ --select-release-latest --install-everything --enable-xml-output \
            --no-daemon 2>/tmp/install.log &&
            dpkg-query -W -f '${Package} ${Version} ${db:Status-Status}\n' 'quarn-*'; } > /tmp/demo.txt ||
            fail "demo run: exit status $?"
        expect_output /tmp/demo.txt "$expected/demo.txt" "the demo's installation"
        ;;
    esac
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
demo_work
make_core_deb "$src" "$work" 12.0.18-0

# variant NAME: a copy of demo/ to change, built into $work/NAME.
variant_src() { cp -R "$src/demo" "$work/src-$1"; }
variant_build() { sh "$work/src-$1/make-packages.sh" "$work/$1" >/dev/null; }

# A critical examination on the component "web".
cp -R "$work/demo" "$work/examine"
sed -i 's|<component name="web" description="Quarn web interface">|&\
        <examine scope="pre_install" name="Port check" script="checks/port.sh"/>|' \
    "$work/examine/quarn/debian12/build.inf3"
mkdir -p "$work/examine/quarn/debian12/checks"
printf '#!/bin/sh\necho "the web server port is taken" >&2\nexit 2\n' > "$work/examine/quarn/debian12/checks/port.sh"

# quarn-backup needing a package named "kernel" (apt's plan adds it).
variant_src kernel
mkdir -p "$work/src-kernel/packages/kernel/DEBIAN"
printf 'Package: kernel\nVersion: 1.0-1\nArchitecture: all\nMaintainer: Quarn Demo <demo@example.invalid>\nDescription: a kernel (test)\n' \
    > "$work/src-kernel/packages/kernel/DEBIAN/control"
sed -i 's/^Depends: .*/&, kernel/' "$work/src-kernel/packages/quarn-backup/DEBIAN/control"
sed -i 's|quarn-\*) echo quarn/debian12|quarn-* \| kernel) echo quarn/debian12|' "$work/src-kernel/make-packages.sh"
variant_build kernel

# quarn-web whose installation waits for the test: it says when it started
# and goes on once told to (or after a minute).
variant_src slow
cat > "$work/src-slow/packages/quarn-web/DEBIAN/postinst" <<'SH'
#!/bin/sh
touch /tmp/postinst-started
i=0
while [ ! -e /tmp/postinst-go ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
exit 0
SH
chmod 755 "$work/src-slow/packages/quarn-web/DEBIAN/postinst"
variant_build slow
cp -R "$work/slow" "$work/sigint"
cp -R "$work/slow" "$work/killed"

# Two patches for 12.0.18: a command each; the second also replaces a file of
# the panel's tree, published beside the list, and sets its group and mode.
cp -R "$work/demo" "$work/patches"
mkdir -p "$work/patches/quarn/debian12/files"
printf 'new\n' > "$work/patches/quarn/debian12/files/app.conf"
digest=$(md5sum < "$work/patches/quarn/debian12/files/app.conf" | cut -d' ' -f1)
cat > "$work/patches/quarn/debian12/patches.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<patches>
    <product id="quarn" version="12.0.18">
        <patch version="1" timestamp="1700100000" type="hotfix">
            <package>
                <shell cmd="echo 1 &gt;&gt; /opt/qsd/patch-runs"/>
            </package>
        </patch>
        <patch version="2" timestamp="1700200000" type="hotfix">
            <package>
                <file name="files/app.conf" target="/opt/qsd/etc/app.conf" md5="$digest">
                    <permissions>
                        <group name="daemon" read="true"/>
                        <others read="true"/>
                    </permissions>
                </file>
                <shell cmd="echo 2 &gt;&gt; /opt/qsd/patch-runs"/>
            </package>
        </patch>
    </product>
</patches>
XML

# The README shows the demo's answer; it must be the real one.
failures=0
readme=$(awk '/which prints:/ { on = 1; next } on && /^    / { print substr($0, 5); next } on && NF { exit }' \
    "$src/README.md")
if [ -z "${MORDIVAL_UPDATE_EXPECTED:-}" ] && [ "$readme" != "$(cat "$expected/demo.txt")" ]; then
    echo "FAIL: the README's demo output differs from $expected/demo.txt" >&2
    failures=$((failures + 1))
fi

# The groups are independent sandboxes: run them side by side.
# INSTALLATION_ROAD_GROUPS="plan xml" runs only those (while working on them).
read -r -a groups <<< "${INSTALLATION_ROAD_GROUPS:-plan everything type upgrade xml examine kernel slow sigint killed patches endings demo}"
start_group() {
    INSTALLATION_ROAD_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash ${INSTALLATION_ROAD_TRACE:+-x} "$src/tests/e2e/installation_road_test.sh" --group "$1"
}
run_groups "installation road" "$failures" start_group "${groups[@]}"
