#!/bin/bash
# --show-installation-types of the real zorvandel_installer against the demo
# update source: the build loader reads the chosen build's description (and
# those of the add-ons attached to it) and the answer lists the installation
# types of every product that is installed for the first time, in text and
# XML form. Standard output and the exit status must match
# tests/fixtures/expected/installation_types/ byte for byte. A product that
# is installed already has no installation types: that answer is an error,
# never an empty success.
#
# After a deliberate change of an answer, MORDIVAL_UPDATE_EXPECTED=1 writes
# the outputs over the expected files: review them with git diff.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
expected=$src/tests/fixtures/expected/installation_types

# Each line: group, expected file, exit status, options after --source.
# Groups: clean (nothing installed), installed (quarn-core 11.8.0-1 installed
# with dpkg -i, so that the latest release is an update).
cases='
clean     types.txt          0 --select-release-latest --show-installation-types
clean     types.xml          0 --select-release-latest --show-installation-types --enable-xml-output
clean     types.txt          0 --select-release-id QUARN_12_0_18 --show-installation-types
clean     no-selection.txt   1 --show-installation-types
installed update.txt         1 --select-release-latest --show-installation-types
installed update.xml         0 --select-release-latest --show-installation-types --enable-xml-output
'

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${INSTALLATION_TYPES_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    cp -R "$work/demo" /srv/quarn-demo
    if [ "$group" = installed ]; then
        dpkg -i "$work/quarn-core_11.8.0-1_all.deb" >/dev/null 2>&1 || fail "dpkg -i"
    fi
    while read -r name file status args; do
        [ "$name" = "$group" ] || continue
        rc=0
        # shellcheck disable=SC2086
        "$bin" --source /srv/quarn-demo/ $args > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = "$status" ] || fail "$args: exit status $rc, expected $status; stderr: $(tail -3 /tmp/err)"
        expect_output /tmp/out "$expected/$file" "$args"
        # The loader read the release's description and the add-ons'.
        if [ "$status" = 0 ]; then
            # The settings saved at the end once complained about the never
            # checked tree on standard error.
            ! grep -q 'internal error' /tmp/err || fail "$args: internal error on stderr: $(grep 'internal error' /tmp/err)"
            log=/var/log/quarn/install/mordival3.log
            grep -q "Attach addon QUARN_FIREWALL_1_0_3 to release Quarn 12.0.18" "$log" ||
                fail "$args: the lazy add-on was not attached"
            grep -q "BuildLoader: 1 releases processed" "$log" || fail "$args: no release loaded"
        fi
    done <<< "$cases"
    exit $bad
fi

demo_work
make_core_deb "$src" "$work" 11.8.0-1

failures=0
for group in clean installed; do
    INSTALLATION_TYPES_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash "$src/tests/e2e/installation_types_test.sh" --group "$group" ||
        failures=$((failures + 1))
done
if [ $failures != 0 ]; then
    echo "installation types: $failures group(s) failed" >&2
    exit 1
fi
echo "installation types: all checks passed"
