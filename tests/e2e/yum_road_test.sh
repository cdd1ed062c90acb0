#!/bin/bash
# The yum road with the real zorvandel_installer on a system that looks like
# CentOS 7 (--override-os-*): stand-ins of yum, its library and Python are
# bound over their fixed paths inside the sandbox, rpm is Debian's own with
# the sandbox's database. A local update source carries one product whose
# CentOS build has RPM packages; the system's own yum repository has the
# library the product needs.
#
# Groups, each a sandbox of its own, side by side:
#   unattended     --show-components answers from what rpm has installed and
#                  what yum offers; after every run the repository file of the
#                  product is gone (also after SIGINT) and the driver script
#                  stays; an unattended installation installs the packages
#                  through yum's own solver (the dependency comes from the
#                  system's repository).
#   console-check  the console wizard over a repository file yum cannot read:
#                  the configuration check's complaint is asked as a question
#                  with yum's own words; "no" ends the run as a failure with
#                  nothing installed, no error report and nothing left
#                  behind; with the file mended while the question waits,
#                  "yes" goes on to the installation, which installs, and
#                  passing the loaded builds again does not ask again.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
standins=$src/tests/fixtures/yum-standin
terminal=$src/tests/console/terminal.py

repo_file=/etc/yum.repos.d/mordival-sources.repo
centos=(--override-os-vendor CentOS --override-os-version 7.9)

# run EXPECTED-STATUS OPTIONS...: an unattended run, output in /tmp/out
run() {
    local want=$1 rc=0; shift
    "$bin" --source /srv/q/products.inf3 "${centos[@]}" "$@" > /tmp/out 2> /tmp/err || rc=$?
    [ "$rc" = "$want" ] || fail "$* exited with $rc: $(cat /tmp/out /tmp/err)"
    [ ! -e "$repo_file" ] || fail "$*: $repo_file left behind"
}

# walk NAME STEPS: the console wizard on the local source through the steps
# (ending with an exit step); the transcript is /tmp/NAME.txt.
walk() {
    local name=$1 steps=$2
    printf '%s\n' "$steps" > "/tmp/$name.walk"
    /usr/bin/python3 "$terminal" "/tmp/$name.walk" "/tmp/$name.txt" -- \
        "$bin" --source /srv/q/products.inf3 "${centos[@]}" --no-clear || fail "walk $name"
    [ ! -e "$repo_file" ] || fail "walk $name: $repo_file left behind"
}

group_unattended() {
    run 0 --select-release-latest --show-components
    grep -q "base" /tmp/out || fail "show-components: $(cat /tmp/out)"
    [ -x /opt/qsd/bin/yum_install ] || fail "the driver script is not there"

    # What the product would replace.
    rpm -U --nodeps "$work/rpms/quarn-core-1.0-1.noarch.rpm" >/dev/null 2>&1 || fail "rpm -U quarn-core 1.0"
    run 0 --select-release-latest --show-components --enable-xml-output
    grep -q "<component " /tmp/out || fail "show-components XML: $(cat /tmp/out)"

    # An interrupted run removes the repository file too: SIGINT while yum
    # info runs.
    . "$src/tests/e2e/signal_support.sh"
    touch /var/lib/yum-standin/hold
    "$bin" --source /srv/q/products.inf3 "${centos[@]}" --select-release-latest --show-components \
        > /tmp/out 2> /tmp/err &
    pid=$!
    for _ in $(seq 600); do [ -e /var/lib/yum-standin/started ] && break; sleep 0.1; done
    [ -e "$repo_file" ] || fail "SIGINT: the repository file was not there while yum ran"
    kill -INT $pid
    signal_taken $pid INT
    touch /var/lib/yum-standin/go
    rc=0
    wait $pid || rc=$?
    [ $rc != 0 ] || fail "SIGINT: the interrupted run reported success"
    [ ! -e "$repo_file" ] || fail "SIGINT: $repo_file left behind"
    rm -f /var/lib/yum-standin/hold /var/lib/yum-standin/go /var/lib/yum-standin/started

    # The unattended installation.
    run 0 --select-release-latest --install-component base
    [ "$(rpm -q --qf '%{VERSION}' quarn-core)" = 2.0 ] || fail "quarn-core: $(rpm -q quarn-core)"
    rpm -q libquarn >/dev/null || fail "libquarn was not installed"
    grep -q "install quarn-core" /var/lib/yum-standin/calls || fail "yum was not asked: $(cat /var/lib/yum-standin/calls)"
}

# From the welcome page through the release page; the configuration check
# runs when the wizard loads the chosen builds.
to_check="
$walk_to_releases
expect Select an action [N]: 
type 1
expect (*) Quarn 2.0
expect Select an action [N]: 
type
"

group_console-check() {
    # A section header without its closing bracket: yum cannot read its
    # configuration at all.
    local broken=/etc/yum.repos.d/broken.repo courier=/opt/qsd/admin/bin/report-courier
    printf '[broken\nbaseurl=nowhere\n' > $broken
    # The build asks for error reports and the administrator agrees: a
    # refusal must still send none.
    sed -i 's/<build os_name="Linux"/& send_feedback="true"/' /srv/q/quarn/c7/build.inf3
    grep -q 'send_feedback="true"' /srv/q/quarn/c7/build.inf3 || fail "the build does not ask for error reports"
    local question="
expect Failed to check system configuration - Yum utility finished with errors. Installation may fail.
expect RepoError: bad repository file $broken
expect Do you want to continue?
expect Type Y for yes, or N for No: "

    walk refused "
$to_check
expect about installation, upgrade, and other problems? [Yes]: 
type yes
$question
type n
expect The installation was stopped by a user's request.
ends 1
"
    ! rpm -q quarn-core libquarn >/dev/null 2>&1 || fail "refused: installed: $(rpm -q quarn-core libquarn)"
    ! grep -q "^install " /var/lib/yum-standin/calls 2>/dev/null ||
        fail "refused: yum was asked to install: $(cat /var/lib/yum-standin/calls)"
    [ ! -e $courier ] || fail "refused: an error report was sent"

    # The administrator mends the file while the question waits and goes
    # on; going back to the release page and on again, with nothing
    # changed, does not ask again.
    walk accepted "
$to_check
$question
run rm $broken
type y
expect Select the installation type for Quarn
expect Select an action [N]: 
type p
expect Select the desired products and their versions
expect Select an action [N]: 
type
expect Select the installation type for Quarn
expect Select an action [N]: 
type
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type
expect The changes were applied successfully.
exit 0
"
    [ "$(grep -c "Do you want to continue?" /tmp/accepted.txt)" = 1 ] || fail "accepted: the question was asked again"
    [ "$(rpm -q --qf '%{VERSION}' quarn-core)" = 2.0 ] || fail "accepted: quarn-core: $(rpm -q quarn-core)"
    rpm -q libquarn >/dev/null || fail "accepted: libquarn was not installed"
}

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${YUM_ROAD_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    sh "$standins/place.sh" yum
    cp -R "$work/source" /srv/q
    mkdir -p /srv/system-repo
    cp "$work/rpms/libquarn-1.0-1.noarch.rpm" /srv/system-repo/
    printf '[base]\nname=system\nbaseurl=file:///srv/system-repo/\nenabled=1\ngpgcheck=0\n' \
        > /etc/yum.repos.d/base.repo
    "group_$group"
    if [ $bad != 0 ]; then
        for t in /tmp/*.txt; do [ -e "$t" ] && { echo "--- $t"; tail -40 "$t"; }; done >&2
        echo "--- the installer's log" >&2
        grep -v "^DEBUG\|^  " /var/log/quarn/install/mordival3.log | tail -40 >&2 || true
    fi
    exit $bad
fi

# ---- Outside: the update source ----------------------------------------------
# The sandbox has a /tmp of its own: the work directory is in the build tree.
work=$(mktemp -d "${MORDIVAL_BINARY_DIR:?}/yum-road.XXXXXX")
trap 'rm -rf "$work"' EXIT
sh "$standins/make-rpm.sh" "$work/rpms" "quarn-core=2.0-1;Requires: libquarn" "quarn-core=1.0-1" "libquarn=1.0-1"
s=$work/source
mkdir -p "$s/quarn/c7/dist"
cp "$work/rpms/quarn-core-2.0-1.noarch.rpm" "$s/quarn/c7/dist/"
f=$s/quarn/c7/dist/quarn-core-2.0-1.noarch.rpm
cat > "$s/products.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<vendors><vendor name="Test"><products>
    <product id="quarn" name="Quarn" reference="quarn/quarn.inf3"/>
</products></vendor></vendors>
XML
cat > "$s/quarn/quarn.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<product id="quarn">
    <keypackages><keypackage>quarn-core</keypackage></keypackages>
    <release id="QUARN_2_0" name="Quarn 2.0" version="2.0" upgrade_allowed_from="1.0" tags="stable">
        <build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="c7/build.inf3"/>
    </release>
</product>
XML
cat > "$s/quarn/c7/build.inf3" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment="" build_dir="dist"
       repodata="yes">
    <product id="quarn">
        <keypackages><keypackage>quarn-core</keypackage></keypackages>
        <release id="QUARN_2_0" name="Quarn 2.0" version="2.0" upgrade_allowed_from="1.0"/>
    </product>
    <component name="base" description="Quarn core">
        <keypackages><keypackage name="quarn-core"/></keypackages>
        <package name="quarn-core" version="2.0" release="1" arch="noarch" file="$(basename "$f")"
                 md5="$(md5sum "$f" | cut -d' ' -f1)" buildtime="1" size="$(stat -c %s "$f")"/>
    </component>
</build>
XML
start() { YUM_ROAD_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 bash "$sandbox" bash "$0" --group "$1"; }
# shellcheck disable=SC2086
run_groups "yum road" 0 start ${YUM_ROAD_GROUPS:-unattended console-check}
