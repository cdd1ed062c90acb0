#!/bin/bash
# The rarer questions and answers of both wizards, on the variety source
# (tests/fixtures/make-variety-source.sh: the demo with a second product that
# works best with another Quarn version, one incompatible with it, and more
# components), each group a sandbox of its own, side by side:
#   console-fresh      the console wizard on a clean system: incompatible
#                      products are told and the choice stays on the release
#                      page; the advice to take another version is asked;
#                      the chosen release's caution; a pre-installation check
#                      with a critical issue, refused: the run ends as a
#                      failure, nothing installed.
#   console-installed  Quarn 12.0.18 installed with a patch newer than the
#                      catalog's recorded: a component choice asks whether
#                      the old patches may be installed again; "no" shows the
#                      component page again, and the same choice then goes on
#                      without asking again.
#   console-removal    Quarn 12.0.18 installed with "oldtool" and "keeper":
#                      a component whose package conflicts with keeper's is
#                      refused (keeper may not be removed implicitly); one
#                      that conflicts with oldtool's asks whether oldtool may
#                      go; "no" shows the component page again, "yes" goes
#                      on and apt replaces oldtool's package.
#   console-patches    Quarn 12.0.18 installed, its patches not: the base
#                      comes selected for the patches, and with no package
#                      to install the run applies the patches only.
#   console-resume     how a newer installer resumes the console wizard:
#                      with the releases on the command line it opens on the
#                      installation types page, without them on the release
#                      page; there the catalog's notice about an installed
#                      version too old to upgrade comes first.
#   web                the web back end (tests/e2e/web_backend_walk.py,
#                      branches): incompatible products, a caution, the
#                      advice of another version and its confirmation, the
#                      base to upgrade selected and required, the old patch
#                      question and its answer.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
terminal=$src/tests/console/terminal.py

# walk NAME STEPS [ARGUMENT...]: the console wizard on the variety source with
# the arguments, through the steps (ending with an exit step); the transcript
# is /tmp/NAME.txt.
walk() {
    local name=$1 steps=$2
    shift 2
    printf '%s\n' "$steps" > "/tmp/$name.walk"
    /usr/bin/python3 "$terminal" "/tmp/$name.walk" "/tmp/$name.txt" -- \
        "$bin" --source /srv/variety/ --no-clear "$@" || fail "walk $name"
}

pool=/srv/variety/quarn/debian12/pool/main
to_releases=$walk_to_releases

installed() { dpkg-query -W -f '${Package} ${db:Status-Status}\n' 'quarn-*' 2>/dev/null | awk '$2 == "installed" {print $1}' | sort | tr '\n' ' '; }

# A patch newer than the two the catalog has for Quarn 12.0.18.
newer_patch_installed() {
    mkdir -p /root/.mordival
    cat > /root/.mordival/microupdates.xml <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<patches>
    <product id="quarn" version="12.0.18" installed-at="20261201T101500">
        <patch version="3" timestamp="1700300000" installed-at="20261205T080910" />
    </product>
</patches>
XML
}

group_console-fresh() {
    walk fresh "
$to_releases
expect Select an action [N]: 
type 3
expect 4. (*) Rival Panel 2.0
expect Select an action [N]: 
type 2
expect 3. (*) Quarn Monitor 1.0
expect Select an action [N]: 
type
expect The products 'Rival Panel' and 'Quarn Monitor' cannot be installed on the same server.
expect (press Enter to continue) 
type
expect Select the desired products and their versions
expect Select an action [N]: 
type 4
expect 4. [ ] Rival Panel
expect Select an action [N]: 
type 1
expect 2. (*) Quarn 12.0.18
expect Select an action [N]: 
type
expect Quarn Monitor 1.0 works better with Quarn 12.1.0, but Quarn 12.0.18 was selected
expect Type Y for yes, or N for No: 
type y
expect about installation, upgrade, and other problems? [Yes]: 
type no
expect Quarn Monitor watches every site of the server.
expect (press Enter to continue) 
type
expect Select the installation type
expect Select an action [N]: 
type 2
expect Select the installation type for Quarn Monitor
expect Select an action [N]: 
type 4
expect 2. (*) Quarn Monitor (Custom installation)
expect Select an action [N]: 
type
expect Main components list for Quarn Monitor
expect Type a number or a character of desired action [N]: 
type
expect Components validation detected at least one important issue:
expect Memory check
expect not enough memory for the monitor
expect Type either Yes or No: 
type No
expect The installation was stopped by a user's request.
ends 1
"
    [ -z "$(installed)" ] || fail "fresh: installed: $(installed)"
    ! grep -q "(press Enter to continue)" <(sed -n '/Memory check/,$p' /tmp/fresh.txt) ||
        fail "fresh: a message after the refusal"
}

group_console-installed() {
    dpkg -i $pool/quarn-core_12.0.18-1_all.deb $pool/quarn-web_12.0.18-1_all.deb >/dev/null 2>&1 ||
        fail "installed: dpkg -i"
    newer_patch_installed
    walk installed "
$to_installed_components
expect Main components list for Quarn
expect 2. [ ] New tool
expect Type a number or a character of desired action [N]: 
type 2
expect 2. [*] New tool
expect Type a number or a character of desired action [N]: 
type
expect I want to reinstall old patch
expect Type Y for yes, or N for No: 
type n
expect Main components list for Quarn
expect 2. [*] New tool
expect Type a number or a character of desired action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type q
exit 0
"
    [ "$(grep -c "I want to reinstall old patch" /tmp/installed.txt)" = 1 ] ||
        fail "installed: the old patch question was asked again for the same choice"
    [ "$(installed)" = "quarn-core quarn-web " ] || fail "installed: installed: $(installed)"
}

group_console-removal() {
    dpkg -i $pool/quarn-core_12.0.18-1_all.deb $pool/quarn-web_12.0.18-1_all.deb \
        $pool/quarn-oldtool_12.0.18-1_all.deb $pool/quarn-keeper_12.0.18-1_all.deb >/dev/null 2>&1 ||
        fail "removal: dpkg -i"
    walk removal "
$to_installed_components
expect Main components list for Quarn
expect 4. [ ] Breaker
expect Type a number or a character of desired action [N]: 
type 4
expect 4. [*] Breaker
expect Type a number or a character of desired action [N]: 
type
expect To remove this component you need first to remove components which cannot be implicitly removed:
expect Keeper (keeper)
expect (press Enter to continue) 
type
expect Main components list for Quarn
expect Type a number or a character of desired action [N]: 
type 4
expect 4. [ ] Breaker
expect Type a number or a character of desired action [N]: 
type 2
expect 2. [*] New tool
expect Type a number or a character of desired action [N]: 
type
expect require removal of packages from the following components:
expect Old tool (oldtool)
expect Type Y for yes, or N for No: 
type n
expect Main components list for Quarn
expect 2. [*] New tool
expect Type a number or a character of desired action [N]: 
type
expect require removal of packages from the following components:
expect Old tool (oldtool)
expect Type Y for yes, or N for No: 
type y
expect Determining the amount of free disk space
expect Select an action [N]: 
type
expect There are 1 packages that are installed, but will be removed.
expect Select an action [N]: 
type
expect The changes were applied successfully.
exit 0
"
    [ "$(installed)" = "quarn-core quarn-keeper quarn-newtool quarn-web " ] || fail "removal: installed: $(installed)"
}

group_console-patches() {
    dpkg -i $pool/quarn-core_12.0.18-1_all.deb $pool/quarn-web_12.0.18-1_all.deb >/dev/null 2>&1 ||
        fail "patches: dpkg -i"
    walk patches "
$to_installed_components
expect Main components list for Quarn
expect 5. [*] Quarn core
expect Type a number or a character of desired action [N]: 
type
expect Installing patches...
expect The changes were applied successfully.
ends 0
"
    grep -q "quarn-12.0.18~patch2 installation summary: 1 items applied" /var/log/quarn/install/mordival3.log ||
        fail "patches: the catalog's patches were not applied"
    grep -q '<patch version="2"' /root/.mordival/microupdates.xml 2>/dev/null ||
        fail "patches: the patch is not recorded: $(cat /root/.mordival/microupdates.xml 2>&1)"
    [ "$(installed)" = "quarn-core quarn-web " ] || fail "patches: installed: $(installed)"
}

group_console-resume() {
    # Entry with the releases: the catalog and the builds are loaded before
    # the first page, which is the installation types page.
    walk resume-releases "
expect Select the installation type for Quarn
expect 1. (*) Typical
expect Select an action [N]: 
type q
exit 0
" --set-user-interaction-mode textUI --select-release-id QUARN_12_0_18
    ! grep -q "Welcome to the Quarn\|Select product software source" /tmp/resume-releases.txt ||
        fail "resume-releases: the first pages were shown"
    # Entry without releases, over a version too old to upgrade: the notice,
    # then the release page.
    dpkg -i /tmp/quarn-core_11.8.0-1_all.deb >/dev/null 2>&1 || fail "resume: dpkg -i 11.8.0"
    walk resume-catalog "
expect You can upgrade Quarn 11.8.0 only to Quarn 12.0.18 or earlier.
expect https://kb.example.com/article/1001
expect (press Enter to continue) 
type
expect Select the desired products and their versions
expect Select an action [N]: 
type q
exit 0
" --set-user-interaction-mode textUI
    ! grep -q "Welcome to the Quarn\|Select product software source" /tmp/resume-catalog.txt ||
        fail "resume-catalog: the first pages were shown"
}

feedback_no='
expect about installation, upgrade, and other problems? [Yes]: 
type no
'
# From the welcome page to the component page of the installed release.
to_installed_components="
$to_releases
expect 2. (*) Quarn 12.0.18 (currently installed)
expect Select an action [N]: 
type
$feedback_no
"

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${WIZARD_BRANCHES_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    : > /etc/apt/sources.list
    cp -R "$work/variety" /srv/variety
    cp "$work"/quarn-core_*.deb /tmp/
    case $group in
    web) python3 "$src/tests/e2e/web_backend_walk.py" branches "$bin" /srv/variety/ || bad=1 ;;
    *) "group_$group" ;;
    esac
    if [ $bad != 0 ]; then
        for t in /tmp/*.txt; do [ -e "$t" ] && { echo "--- $t"; tail -40 "$t"; }; done >&2
        echo "--- the installer's log" >&2
        grep -v "^DEBUG\|^  " /var/log/quarn/install/mordival3.log | tail -40 >&2 || true
    fi
    exit $bad
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$src/tests/fixtures/make-variety-source.sh" "$work/variety"
make_core_deb "$src" "$work" 11.8.0-1
make_core_deb "$src" "$work" 12.0.18-0

start() {
    WIZARD_BRANCHES_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash "$src/tests/e2e/wizard_branches_test.sh" --group "$1"
}
# shellcheck disable=SC2086
run_groups "wizard branches" 0 start ${WIZARD_BRANCHES_GROUPS:-console-fresh console-installed console-removal console-patches console-resume web}
