#!/bin/bash
# The console wizard of the real zorvandel_installer on a terminal of its own
# (tests/console/terminal.py drives a pseudo-terminal), on the demo update
# source, through real apt-get and dpkg; dpkg-query -W is the truth.
#
# Groups, each a sandbox of its own, side by side:
#   typical  the host name does not resolve: the strong question takes only
#            "Yes"; a letter the page does not offer and an over-long answer;
#            the installation type Typical; every setting, the password typed
#            twice without echo (absent from the transcript and the log);
#            installs.
#   custom   the installation type Custom: a radio-group member, a component
#            that another one needs (the wizard asks to add it); "previous"
#            on the package page lands on the component page; the package
#            list in the pager; installs.
#   network  the demo source on a loopback HTTP server, a password in its
#            URL (never logged): the proxy page with its port check; the
#            installation fails after the build description changed on the
#            server, the wizard offers to install the new build and reads the
#            catalog again; a second failure is not offered again; a second
#            run installs.
#   release  a second release of the product for this system (a variant of
#            the demo source): the first release's pages up to the package
#            page, back to the release page, the other release: the
#            installation types, the settings and the packages are those of
#            the new release; installs it.
#   leave    going back without a change reads nothing again, a new target
#            directory reads the catalog and the builds again; quitting on
#            each page, Ctrl-D at a prompt and at the hidden
#            password prompt (the echo comes back), Ctrl-C at a menu: the
#            system stays as it was, the APT sources are restored and the
#            next run takes the lock.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
terminal=$src/tests/console/terminal.py

password=S3cret-Walk-Passw0rd

# The steps from the welcome page to the installation types page of a fresh
# system (the feedback question comes once per system).
to_types="
$walk_to_releases
expect Select an action [N]: 
type 1
expect 2. (*) Quarn 12.0.18
expect Select an action [N]: 
type
"
feedback='
expect about installation, upgrade, and other problems? [Yes]: 
type no
'
# The installation type and the disk space pages, each taken as offered.
past_space='
expect Select the installation type for Quarn
expect Select an action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type
'
open_settings='
expect Components Parameters Specification
expect Select an action [N]: 
type
'
# The settings of the demo's base component, the password among them.
settings_rest="
expect Panel port [8443]: 
type
expect Disk quota overcommit ratio [1.5]: 
type
expect Panel domain [example.com]: 
type
expect Panel host name [panel.example.com]: 
type
expect Update server [https://updates.example.com/quarn/]: 
type
expect Data directory [/var/quarn]: 
type
expect About the settings: 
expect Set up the firewall [yes]: 
type
expect SSH port [22]: 
type
expect Enter a number to select an item [1]: 
type
expect --- Backups ---
expect Backup directory [/var/quarn/backups]: 
type
expect Component 'Quarn core': all required parameters were defined.
expect Select an action [N]: 
type
"
settings="
expect Components Parameters Specification
expect Now you need to define each parameter you will be asked for.
expect Select an action [N]: 
type
expect 1) Component: Quarn core
expect Administrator's e-mail address [
type root@example.com
expect Administrator's login [admin]: 
type
expect Administrator's password: 
type $password
expect Retype password: 
type $password
$settings_rest"
# The settings page once more: every setting has its value (the group of
# settings, a heading, does not count against it), so the page says so;
# redefining asks again with what was typed as the default, the password
# shown as ***.
settings_again="
expect Components Parameters Specification
expect Parameters for all components have already been defined.
expect Select an action [N]: 
type R
expect Administrator's e-mail address [root@example.com]: 
type
expect Administrator's login [admin]: 
type
expect Administrator's password [***]: 
type
$settings_rest"

# walk NAME STATUS STEPS [COMMAND...]: runs the wizard (or COMMAND) on a
# terminal through the steps; the transcript is /tmp/NAME.txt.
walk() {
    local name=$1 status=$2 steps=$3
    shift 3
    [ $# -gt 0 ] || set -- "$bin" --source /srv/quarn-demo/ --no-clear
    printf '%s\nexit %s\n' "$steps" "$status" > "/tmp/$name.walk"
    python3_status=0
    /usr/bin/python3 "$terminal" "/tmp/$name.walk" "/tmp/$name.txt" -- "$@" || python3_status=$?
    [ $python3_status = 0 ] || fail "walk $name"
}

installed() { dpkg-query -W -f '${Package} ${db:Status-Status}\n' 'quarn-*' 2>/dev/null | awk '$2 == "installed" {print $1}' | sort | tr '\n' ' '; }

no_product_sources() {
    local left
    left=$(grep -rl "quarn-demo" /etc/apt/sources.list /etc/apt/sources.list.d 2>/dev/null || true)
    [ -z "$left" ] || fail "$1: APT sources left behind: $left"
}

group_typical() {
    # A host name that does not resolve here.
    hostname unresolvable-walk-host
    walk typical 0 "
expect Welcome to the Quarn Installation and Upgrade Wizard!
expect Select an action [N]: 
type x
expect Please enter one of the listed characters.
expect (press Enter to continue) 
type stray text
expect Welcome to the Quarn Installation and Upgrade Wizard!
expect Select an action [N]: 
type next-page
expect Please type a number or letter: 
type
expect Your host name must resolve
expect Type either Yes or No: 
type yes
expect Please enter one of the listed characters.
type Y
expect Please enter one of the listed characters.
type Yes
expect Select product software source
expect Select an action and press ENTER [N]: 
type
expect Select the desired products and their versions
expect Select an action [N]: 
type 1
expect Select an action [N]: 
type
$feedback
expect Select the installation type for Quarn
expect 1. (*) Typical
expect Select an action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type
expect The changes were applied successfully.
"
    [ "$(installed)" = "quarn-core quarn-mail-lite quarn-web " ] || fail "typical: installed: $(installed)"
    no_product_sources typical
    # The host name warning was accepted for the product's own scripts.
    grep -q "Hostname check failed" /var/log/quarn/install/mordival3.log || fail "typical: no host name warning logged"
    ! grep -q -- "$password" /tmp/typical.txt || fail "typical: the password was shown on the terminal"
    ! grep -rq -- "$password" /var/log/quarn || fail "typical: the password reached the log"
    grep -q "root@example.com" /tmp/typical.txt || fail "typical: the typed e-mail address was not echoed"
}

group_custom() {
    walk custom 0 "
$to_types
$feedback
expect Select the installation type for Quarn
expect Select an action [N]: 
type 4
expect 4. (*) Custom
expect Select an action [N]: 
type
expect Main components list for Quarn
expect Type a number or a character of desired action [N]: 
type 7
expect 7. (*) Full mail server
expect Type a number or a character of desired action [N]: 
type 8
expect Primary components list / tools
expect Type a number or a character of desired action [L]: 
type 2
expect To toggle this component state you also need to
expect install or upgrade following components: web
expect Type Y for yes, or N for No: 
type y
expect 2. [*] Web statistics
expect Type a number or a character of desired action [L]: 
type L
expect 2. [*] Quarn web interface
expect Type a number or a character of desired action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type L
expect Main components list for Quarn
expect Type a number or a character of desired action [N]: 
type
$settings_again
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type S
expect quarn-stats
expect Use arrow keys for navigation and 'q' to return to installer
press q
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type
expect The changes were applied successfully.
"
    [ "$(installed)" = "quarn-core quarn-mail-full quarn-stats quarn-web " ] ||
        fail "custom: installed: $(installed)"
    no_product_sources custom
}

# The demo source on a loopback HTTP server, after a source that cannot be
# read (the wizard says why and goes back to the source page): the proxy
# page, its port check; the source's URL carries a user and a password, which
# the log never shows.
# An installation that fails after the build description changed on the
# server offers to install again; on yes the catalog is read again, and a
# second failure with the build unchanged since is not offered again. Once
# the package is back, a second run installs.
group_network() {
    local port=8471 web=/srv/quarn-web deb url
    url=http://admin:S3cretPW77@127.0.0.1:$port/
    cp -R /srv/quarn-demo "$web"
    /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$web" "$port" > /tmp/http.log 2>&1 &
    local server=$!
    until grep -q "Serving HTTP" /tmp/http.log; do
        kill -0 $server 2>/dev/null || { fail "network: the HTTP server did not start"; return; }
        sleep 0.1
    done
    # The package of the repository that APT reads (pool/main of the build).
    deb=$(cd "$web/quarn/debian12" && ls pool/main/quarn-web_*.deb | head -1)
    [ -n "$deb" ] || { fail "network: no quarn-web package in the demo"; return; }
    # From the installation types page to the package page, all as
    # offered; and the same from the release page.
    local to_packages_page="
$past_space
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
"
    local to_packages="
expect Select the desired products and their versions
expect Select an action [N]: 
type 1
expect 2. (*) Quarn 12.0.18
expect Select an action [N]: 
type
$to_packages_page"
    walk network 1 "
expect Welcome to the Quarn Installation and Upgrade Wizard!
expect Select an action [N]: 
type
expect Select product software source
expect Select an action and press ENTER [N]: 
type S
expect (3) Another server: 
type 3
expect Specify a URL of the directory, where .inf file resides: 
type http://127.0.0.1:9/
expect Select an action and press ENTER [N]: 
type
expect HTTP Proxy Setup
expect Select the required action [N]: 
type
expect (press Enter to continue) 
type
expect Select product software source
expect Select an action and press ENTER [N]: 
type S
expect (3) Another server: 
type 3
expect Specify a URL of the directory, where .inf file resides: 
type $url
expect Install products from Other network site
expect Select an action and press ENTER [N]: 
type
expect HTTP Proxy Setup
expect Select the required action [N]: 
type S
expect Enter proxy host name (empty string means no proxy): 
type proxy
expect Please specify either a domain name
expect Enter proxy host name (empty string means no proxy): 
type 10.0.0.1
expect Enter proxy port number [3128]: 
type 70000
expect The port must be a number from 1 to 65535.
expect Enter proxy port number [3128]: 
type 8080
expect Use proxy at host:port 10.0.0.1:8080
expect Select the required action [N]: 
type S
expect Enter proxy host name (empty string means no proxy): 
type
expect Do not use proxy.
expect Select the required action [N]: 
type
expect Select the desired products and their versions
expect Select an action [N]: 
type 1
expect Select an action [N]: 
type
$feedback
$to_packages_page
run sed -i 's|<build |<!-- rebuilt --><build |' $web/quarn/debian12/build.inf3 && grep -q rebuilt $web/quarn/debian12/build.inf3 && mv $web/quarn/debian12/$deb /tmp/held.deb && ! test -e $web/quarn/debian12/$deb
type
expect Would you like to install it?
expect Type Y for yes, or N for No: 
type y
expect Select product software source
expect Select an action and press ENTER [N]: 
type
expect HTTP Proxy Setup
expect Select the required action [N]: 
type
expect File downloading products.inf3
$to_packages
type
ends 1
" "$bin" --source /srv/quarn-demo/ --no-clear --download-retry-count 1
    [ "$(grep -c "Would you like to install it?" /tmp/network.txt)" = 1 ] ||
        fail "network: the new build was offered more than once"
    mv /tmp/held.deb "$web/quarn/debian12/$deb"
    walk network-again 0 "
$walk_past_source
expect HTTP Proxy Setup
expect Select the required action [N]: 
type
$to_packages
type
expect The changes were applied successfully.
" "$bin" --source "$url" --no-clear
    kill $server 2>/dev/null || true
    [ "$(installed)" = "quarn-core quarn-mail-lite quarn-web " ] || fail "network: installed: $(installed)"
    grep -q "The product configuration was changed" /var/log/quarn/install/mordival3.log ||
        fail "network: the new build was not logged"
    ! grep -rq -- "$password" /var/log/quarn || fail "network: the password reached the log"
    ! grep -rq -- "S3cretPW77" /var/log/quarn ||
        fail "network: the source's password reached the log: $(grep -rho -- ".\{0,80\}S3cretPW77" /var/log/quarn | head -5)"
}

# A second release of the product for Debian 12 on x86_64 beside the demo's
# 12.0.18, in the same APT repository: the same packages, other installation
# types ("Statistics" with the web statistics; no "Minimal"). Tagged
# "current", a tier of its own, so that the default tiers offer it too.
add_next_release() {
    local dir=/srv/quarn-demo/quarn
    sed -e 's/id="QUARN_12_0_18" name="Quarn 12.0.18" version="12.0.18"/id="QUARN_12_1_0" name="Quarn 12.1.0" version="12.1.0"/' \
        "$dir/debian12/build.inf3" |
        awk '
            /<installation_types>/ {
                print
                print "        <type name=\"Statistics\" description=\"The panel with its web statistics.\">"
                print "            <component>base</component>"
                print "            <component>web</component>"
                print "            <component>stats</component>"
                print "        </type>"
                skip = 1
                next
            }
            /<\/installation_types>/ { skip = 0 }
            !skip { print }' > "$dir/debian12/next.inf3"
    if ! grep -q 'QUARN_12_1_0' "$dir/debian12/next.inf3" || grep -q 'Minimal' "$dir/debian12/next.inf3"; then
        fail "release: the second build description was not made"
        return 1
    fi
    sed -i 's|^</product>|    <release id="QUARN_12_1_0" name="Quarn 12.1.0" version="12.1.0" upgrade_allowed_from="11.0" tags="current">\
        <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="debian12/next.inf3"/>\
    </release>\
</product>|' "$dir/quarn.inf3"
    grep -q 'debian12/next.inf3' "$dir/quarn.inf3" || { fail "release: the second release was not added"; return 1; }
}

group_release() {
    add_next_release || return
    walk release 0 "
$walk_to_releases
expect Select an action [N]: 
type 1
expect 2. (*) Quarn 12.0.18
expect 3. ( ) Quarn 12.1.0
expect Select an action [N]: 
type
$feedback
expect Select the installation type for Quarn
expect Minimal
expect Select an action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type L
expect Select the installation type for Quarn
expect Select an action [N]: 
type P
expect Select the desired products and their versions
expect 2. (*) Quarn 12.0.18
expect Select an action [N]: 
type 3
expect 3. (*) Quarn 12.1.0
expect Select an action [N]: 
type
expect Select the installation type for Quarn
expect 1. (*) Statistics
expect Select an action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type S
expect quarn-stats
expect Use arrow keys for navigation and 'q' to return to installer
press q
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type
expect The changes were applied successfully.
"
    # The pages after the second choice are the new release's only.
    sed -n '/3\. (\*) Quarn 12\.1\.0/,$p' /tmp/release.txt > /tmp/release-after.txt
    [ -s /tmp/release-after.txt ] || fail "release: the transcript has no second release choice"
    ! grep -q "Minimal\|Typical" /tmp/release-after.txt || fail "release: the first release's types shown again"
    grep -q "Product page: selected releases:.*QUARN_12_1_0" /var/log/quarn/install/mordival3.log ||
        fail "release: the second release is not in the log"
    [ "$(installed)" = "quarn-core quarn-stats quarn-web " ] || fail "release: installed: $(installed)"
    no_product_sources release
}

group_leave() {
    local before
    before=$(dpkg-query -W -f '${Package} ${Version}\n' | md5sum)
    walk quit-welcome 0 "
expect Select an action [N]: 
type q
"
    walk quit-source 0 "
expect Select an action [N]: 
type
expect Select an action and press ENTER [N]: 
type Q
"
    walk quit-releases 0 "
expect Select an action [N]: 
type
expect Select an action and press ENTER [N]: 
type
expect Select the desired products and their versions
expect Select an action [N]: 
type q
"
    walk quit-types 0 "
$to_types
$feedback
expect Select the installation type for Quarn
expect Select an action [N]: 
type q
"
    no_product_sources quit-types
    # Back to the source page and on again without a change: nothing is read
    # again. A new target directory there reads the catalog and the builds
    # again when the wizard passes on, and the later pages start anew.
    local loaded
    loaded=$(grep -c "BuildLoader: 1 releases processed" /var/log/quarn/install/mordival3.log || true)
    walk redo 0 "
$to_types
expect Select the installation type for Quarn
expect Select an action [N]: 
type P
expect Select the desired products and their versions
expect Select an action [N]: 
type P
expect Select product software source
expect Select an action and press ENTER [N]: 
type
expect Select the desired products and their versions
expect 2. (*) Quarn 12.0.18
expect Select an action [N]: 
type
expect Select the installation type for Quarn
expect Select an action [N]: 
type P
expect Select the desired products and their versions
expect Select an action [N]: 
type P
expect Select product software source
expect Select an action and press ENTER [N]: 
type T
expect will be stored [/root/zorvandel]: 
type /root/elsewhere
expect Select an action and press ENTER [N]: 
type
expect Select the desired products and their versions
expect 1. [ ] Quarn
expect Select an action [N]: 
type 1
expect Select an action [N]: 
type
expect Select the installation type for Quarn
expect 1. (*) Typical
expect Select an action [N]: 
type q
"
    [ "$(grep -c "BuildLoader: 1 releases processed" /var/log/quarn/install/mordival3.log)" = $((loaded + 2)) ] ||
        fail "redo: the builds were not loaded exactly twice"
    walk quit-components 0 "
$to_types
expect Select an action [N]: 
type 4
expect Select an action [N]: 
type
expect Type a number or a character of desired action [N]: 
type q
"
    walk quit-space 0 "
$to_types
expect Select the installation type for Quarn
expect Select an action [N]: 
type
expect Determining the amount of free disk space
expect Select an action [N]: 
type q
"
    walk quit-settings 0 "
$to_types
$past_space
expect Components Parameters Specification
expect Select an action [N]: 
type Q
"
    walk quit-packages 0 "
$to_types
$past_space
$settings
expect Preparing Your System for Product Installation
expect Select an action [N]: 
type q
"
    no_product_sources quit-packages
    # The end of input at a prompt ends the run as a failure.
    walk eof-prompt 1 "
$to_types
$past_space
$open_settings
expect Administrator's e-mail address [
eof
expect You have just finished your session by pressing Ctrl + D.
"
    no_product_sources eof-prompt
    # Ctrl-D at the hidden password prompt: the terminal echoes again
    # afterwards (stty, on the same terminal, says so).
    walk eof-password 0 "
$to_types
$past_space
$open_settings
expect Administrator's e-mail address [
type
expect Administrator's login [admin]: 
type
expect Administrator's password: 
eof
expect You have just finished your session by pressing Ctrl + D.
expect installer status 1
expect speed
" sh -c "'$bin' --source /srv/quarn-demo/ --no-clear; echo \"installer status \$?\"; stty -a"
    grep -q -- "-echo\b" /tmp/eof-password.txt && fail "eof-password: the echo stayed off"
    grep -qw "echo" /tmp/eof-password.txt || fail "eof-password: no terminal settings shown"
    # Ctrl-C at a menu: a cancelled run, a failure.
    walk interrupt-menu 1 "
$to_types
expect Select the installation type for Quarn
expect Select an action [N]: 
interrupt
"
    no_product_sources interrupt-menu
    [ -z "$(installed)" ] || fail "leave: installed: $(installed)"
    [ "$(dpkg-query -W -f '${Package} ${Version}\n' | md5sum)" = "$before" ] || fail "leave: the package set changed"
}

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${CONSOLE_WIZARD_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    : > /etc/apt/sources.list
    cp -R "$work/demo" /srv/quarn-demo
    "group_$group"
    if [ $bad != 0 ]; then
        for t in /tmp/*.txt; do echo "--- $t"; tail -${CONSOLE_WIZARD_TAIL:-40} "$t"; done >&2
        echo "--- the installer's log" >&2
        grep -v "^DEBUG\|^  " /var/log/quarn/install/mordival3.log | tail -60 >&2 || true
    fi
    exit $bad
fi

demo_work

start() {
    CONSOLE_WIZARD_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash "$src/tests/e2e/console_wizard_test.sh" --group "$1"
}
# shellcheck disable=SC2086
run_groups "console wizard" 0 start ${CONSOLE_WIZARD_GROUPS:-typical custom network release leave}
