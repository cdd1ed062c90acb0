#!/bin/bash
# Mirroring (--select-release-id R --mirror-os B) with the real
# zorvandel_installer against a loopback HTTP server that serves two update
# sources:
#   - the demo source (Debian builds in signed APT repositories, two add-ons);
#   - an RPM source built here: packages made with rpmbuild in yum
#     repositories made by createrepo_c (checksum-prefixed list names), with
#     updates and thirdparty sections, a headers file, a bootstrapper package,
#     a package without a file (size 0) and a patch list.
# Checked: the mirror holds exactly what the chosen builds need (diff -r with
# the served tree less what no mirrored build uses); a second run asks the
# server for no package and no list whose digest it knows; unknown releases
# and builds fail with their errors before any build file is fetched; a local
# source is refused; the queries answer from the mirror (--source DIR) as
# they do from the demo itself, and an unattended installation from the
# mirror installs the product and its add-ons.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths

msg_rel_notfound="The release version you specified is not present on the server."
msg_build_notfound="You specified a product build, which is not available."
msg_mirr_src="You need to specify a remote server that you want to mirror."

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--inside" ]; then
    work=${MIRRORING_WORK:?}
    bad=0
    fail() { echo "FAIL: $*" >&2; bad=1; }
    log=/var/log/quarn/install/mordival3.log
    requests=/tmp/requests.log

    coproc SERVER { exec python3 "$src/tests/fixtures/download_server.py" "$work/served" "$requests"; }
    read -r word port <&"${SERVER[0]}"
    [ "$word" = port ] || { echo "FAIL: the HTTP server did not start" >&2; exit 1; }
    base=http://127.0.0.1:$port

    # mirror TARGET SOURCE-PATH EXPECTED-STATUS OPTIONS...
    mirror() {
        local target=$1 path=$2 status=$3
        shift 3
        rc=0
        "$bin" --source "$base/$path/" --target "$target" "$@" > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = "$status" ] || fail "$path $*: exit status $rc, expected $status: $(tail -n 5 /tmp/out /tmp/err)"
    }
    no_leftovers() {
        local left
        left=$(find "$1" -name '*.tmp')
        [ -z "$left" ] || fail "temporary files left in $1: $left"
    }

    # -- The Debian demo: one release, its two add-ons come along ----------
    : > $requests
    mirror /srv/mirror-deb demo 0 --select-release-id QUARN_12_0_18 --mirror-os build.inf3
    diff -r "$work/expected-deb" /srv/mirror-deb > /tmp/diff || fail "Debian mirror differs: $(head -20 /tmp/diff)"
    no_leftovers /srv/mirror-deb
    grep -q "Mirroring functionality might be removed" /tmp/out /tmp/err || fail "no deprecation notice"
    debs=$(grep -c '\.deb ' $requests || true)
    [ "$debs" = "$(find "$work/expected-deb" -name '*.deb' | wc -l)" ] || fail "first run: $debs package requests"

    : > $requests
    mirror /srv/mirror-deb demo 0 --select-release-id QUARN_12_0_18 --mirror-os build.inf3
    diff -r "$work/expected-deb" /srv/mirror-deb > /tmp/diff || fail "second Debian run differs: $(head -20 /tmp/diff)"
    ! grep -E '\.deb |/Packages(\.gz)? ' $requests > /tmp/again || fail "second run fetched again: $(cat /tmp/again)"

    # A package that changed on the source, and one lost from the mirror,
    # are fetched again; nothing else is.
    deb=quarn/debian12/pool/main/quarn-web_12.0.18-1_all.deb
    echo damaged > "/srv/mirror-deb/$deb"
    rm "/srv/mirror-deb/quarn/debian12/pool/main/quarn-stats_12.0.18-1_all.deb"
    : > $requests
    mirror /srv/mirror-deb demo 0 --select-release-id QUARN_12_0_18 --mirror-os build.inf3
    diff -r "$work/expected-deb" /srv/mirror-deb > /tmp/diff || fail "repaired mirror differs: $(head -20 /tmp/diff)"
    [ "$(grep -c '\.deb ' $requests || true)" = 2 ] || fail "repair: $(grep '\.deb ' $requests)"

    # -- The RPM source --------------------------------------------------------
    : > $requests
    mirror /srv/mirror-rpm rpm 0 --select-release-id RQ_1_2 --mirror-os rq-c7.inf3
    diff -r "$work/expected-rpm" /srv/mirror-rpm > /tmp/diff || fail "RPM mirror differs: $(head -20 /tmp/diff)"
    no_leftovers /srv/mirror-rpm
    ! grep -q 'ghost' $requests || fail "a package without a file was requested"
    grep -q 'GET /rpm/rq/c7/dist/repodata/[0-9a-f]\{64\}-primary.xml.gz ' $requests ||
        fail "primary list not fetched by its href: $(grep repodata $requests)"
    ! grep -q 'GET /rpm/rq/c7/dist/repodata/primary.xml.gz ' $requests || fail "fixed repodata name requested"

    : > $requests
    mirror /srv/mirror-rpm rpm 0 --select-release-id RQ_1_2 --mirror-os rq-c7.inf3
    diff -r "$work/expected-rpm" /srv/mirror-rpm > /tmp/diff || fail "second RPM run differs: $(head -20 /tmp/diff)"
    ! grep -E '\.rpm |repodata/[^ ]*-' $requests > /tmp/again || fail "second run fetched again: $(cat /tmp/again)"

    # A repository without repodata is a warning, not the end of the run.
    rm -rf "$work/served/rpm/rq/c7/tp/repodata"
    mirror /srv/mirror-rpm-2 rpm 0 --select-release-id RQ_1_2 --mirror-os rq-c7.inf3
    grep -q "Warning: repomd not mirrored: " $log || fail "no warning for the missing repodata"
    [ -e /srv/mirror-rpm-2/rq/c7/tp/mdvtwin-1.0-1.i686.rpm ] || fail "thirdparty package not mirrored"

    # -- Errors ------------------------------------------------------------------
    mirror /srv/bad-1 demo 1 --select-release-id NO_SUCH_RELEASE --mirror-os build.inf3
    grep -q "$msg_rel_notfound" /tmp/out || fail "unknown release: $(cat /tmp/out)"
    grep -q "Unable to find release with ID(s) 'NO_SUCH_RELEASE'" $log || fail "unknown release not logged"
    [ ! -e /srv/bad-1/quarn/debian12/build.inf3 ] || fail "unknown release: a build was fetched"

    # The same without add-ons in the catalog.
    mirror /srv/bad-2 rpm 1 --select-release-id RQ_1_2 --mirror-os rq-c7.inf3 --select-release-id NOPE --mirror-os x
    grep -q "$msg_rel_notfound" /tmp/out || fail "unknown release, no add-ons: $(cat /tmp/out)"
    [ ! -e /srv/bad-2/rq/c7/rq-c7.inf3 ] || fail "unknown release, no add-ons: a build was fetched"

    mirror /srv/bad-3 demo 1 --select-release-id QUARN_12_0_18 --mirror-os nosuch.inf3
    grep -q "$msg_build_notfound" /tmp/out || fail "unknown build: $(cat /tmp/out)"
    grep -q "Unable to find build nosuch.inf3 in release QUARN_12_0_18" $log || fail "unknown build not logged"

    # The same build asked for twice: the second is not there.
    mirror /srv/bad-4 demo 1 --select-release-id QUARN_12_0_18 --mirror-os build.inf3 --mirror-os build.inf3
    grep -q "$msg_build_notfound" /tmp/out || fail "build twice: $(cat /tmp/out)"

    rc=0
    "$bin" --source /srv/mirror-deb/ --target /srv/bad-5 --select-release-id QUARN_12_0_18 \
        --mirror-os build.inf3 > /tmp/out 2> /tmp/err || rc=$?
    [ $rc = 1 ] && grep -q "$msg_mirr_src" /tmp/out || fail "local source ($rc): $(cat /tmp/out)"
    [ ! -e /srv/bad-5 ] || fail "local source: something was fetched"

    # A success in XML mode is the status "ok".
    mirror /srv/mirror-xml rpm 0 --select-release-id RQ_1_2 --mirror-os rq-c7.inf3 --enable-xml-output
    grep -q 'status="ok"' /tmp/out || fail "XML: $(cat /tmp/out)"

    exec {SERVER[1]}>&-

    # -- The mirror as an update source ---------------------------------------------
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    printf '# the sandbox has no other package source\n' > /etc/apt/sources.list
    query() {
        local expected=$1
        shift
        rc=0
        "$bin" --source /srv/mirror-deb/ "$@" > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = 0 ] || fail "from the mirror, $*: exit status $rc: $(tail -n 5 /tmp/out /tmp/err)"
        cmp -s /tmp/out "$expected" || fail "from the mirror, $*: $(diff "$expected" /tmp/out | head -20)"
    }
    query "$src/tests/fixtures/expected/release_queries/all.txt" --show-all-releases
    query "$src/tests/fixtures/expected/tree_queries/components.txt" --select-release-latest --show-components
    grep -q "add line 'deb \[signed-by=[^]]*\] file:///srv/mirror-deb/quarn/debian12 bookworm main' to source list" $log ||
        fail "APT was not pointed at the mirror"

    # An unattended installation from the mirror alone (the server is gone):
    # the product and both add-ons, as dpkg sees them.
    rc=0
    "$bin" --source /srv/mirror-deb/ --select-release-latest --install-everything > /tmp/out 2> /tmp/err || rc=$?
    [ $rc = 0 ] || fail "installation from the mirror: exit status $rc: $(tail -n 5 /tmp/out /tmp/err)"
    { dpkg-query -W -f '${db:Status-Status} ${Package} ${Version}\n' 'quarn-*' 2>/dev/null || true; } |
        sed -n 's/^installed //p' | sort > /tmp/installed
    v=12.0.18-1
    printf '%s\n' "quarn-backup $v" "quarn-core $v" "quarn-extras 1.2.0-1" "quarn-firewall 1.0.3-1" \
        "quarn-lang-de $v" "quarn-lang-fr $v" "quarn-mail-lite $v" "quarn-stats $v" "quarn-web $v" > /tmp/want
    cmp -s /tmp/want /tmp/installed || fail "installation from the mirror: $(diff /tmp/want /tmp/installed)"
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
served=$work/served
mkdir -p "$served"
demo_source "$served/demo"

# What a mirror of release QUARN_12_0_18 holds: everything of the demo but
# the other releases' builds, the keys published beside the repositories
# (the build descriptions carry them) and the extension feed (its own
# endpoint, which the build names by URL).
cp -R "$served/demo" "$work/expected-deb"
rm -rf "$work/expected-deb/quarn/centos7" "$work/expected-deb/quarn/debian12-arm64"
rm -rf "$work/expected-deb/quarn/debian12/extensions"
find "$work/expected-deb" -name quarn-demo.asc -delete

# The RPM source.
rpms=$work/rpms
sh "$src/tests/fixtures/packages/make_test_rpms.sh" "$rpms" >/dev/null
r=$served/rpm
mkdir -p "$r/rq/c7/dist" "$r/rq/c7/updates" "$r/rq/c7/tp" "$r/rq/c7/patches" "$r/rq/c8"
cp "$rpms/mdvfoo-1.2-3.noarch.rpm" "$rpms/mdvfoo-libs-1.2-3.noarch.rpm" "$r/rq/c7/dist/"
cp "$rpms/mdvtwin-1.0-1.x86_64.rpm" "$r/rq/c7/updates/"
cp "$rpms/mdvtwin-1.0-1.i686.rpm" "$r/rq/c7/tp/"
for d in dist updates tp; do createrepo_c --quiet "$r/rq/c7/$d"; done
printf 'headers\n' | gzip -n > "$r/rq/c7/dist/headers.gz"
printf 'update headers\n' | gzip -n > "$r/rq/c7/updates/uheaders.gz"
printf '#!/bin/sh\ntrue\n' > "$r/rq/c7/patches/fix-1.sh"

pkg() {  # pkg NAME VERSION RELEASE ARCH FILE-BELOW-rq/c7
    local f=$r/rq/c7/$5
    printf '<package name="%s" version="%s" release="%s" arch="%s" file="%s" md5="%s" buildtime="1" size="%s"/>\n' \
        "$1" "$2" "$3" "$4" "$(basename "$f")" "$(md5sum "$f" | cut -d' ' -f1)" "$(stat -c %s "$f")"
}
cat > "$r/products.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<vendors><vendor name="Test"><products>
    <product id="rq" name="RQ" reference="rq/rq.inf3"/>
</products></vendor></vendors>
XML
cat > "$r/rq/rq.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<product id="rq">
    <keypackages><keypackage>mdvfoo</keypackage></keypackages>
    <release id="RQ_1_2" name="RQ 1.2" version="1.2" upgrade_allowed_from="1.0" tags="stable">
        <build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="c7/rq-c7.inf3"
               patches="c7/patches/list.xml"/>
        <build os_name="Linux" os_vendor="CentOS" os_version="8" os_arch="x86_64" config="c8/rq-c8.inf3"/>
    </release>
</product>
XML
cat > "$r/rq/c7/rq-c7.inf3" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment=""
       build_dir="dist" headers_file="headers.gz">
    <product id="rq">
        <keypackages><keypackage>mdvfoo</keypackage></keypackages>
        <release id="RQ_1_2" name="RQ 1.2" version="1.2" upgrade_allowed_from="1.0"/>
    </product>
    <bootstrapper>
        $(pkg mdvfoo-libs 1.2 3 noarch dist/mdvfoo-libs-1.2-3.noarch.rpm)
    </bootstrapper>
    <updates updates_dir="updates" headers_file="uheaders.gz">
        $(pkg mdvtwin 1.0 1 x86_64 updates/mdvtwin-1.0-1.x86_64.rpm)
    </updates>
    <thirdparty thirdparty_dir="tp">
        $(pkg mdvtwin 1.0 1 i686 tp/mdvtwin-1.0-1.i686.rpm)
    </thirdparty>
    <component name="base" description="Base">
        <keypackages><keypackage name="mdvfoo"/></keypackages>
        $(pkg mdvfoo 1.2 3 noarch dist/mdvfoo-1.2-3.noarch.rpm)
        <package name="ghost" version="1" release="1" arch="noarch" file="ghost-1-1.noarch.rpm" md5=""
                 buildtime="1" size="0"/>
    </component>
</build>
XML
cat > "$r/rq/c7/patches/list.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<patches>
    <product id="rq" version="1.2">
        <patch version="1" timestamp="1700100000" type="hotfix">
            <package>
                <file name="fix-1.sh"/>
                <shell cmd="sh fix-1.sh"/>
            </package>
        </patch>
    </product>
</patches>
XML
# Not part of the mirrored build: another build, a stray file.
sed -e 's/os_version="7"/os_version="8"/' "$r/rq/c7/rq-c7.inf3" > "$r/rq/c8/rq-c8.inf3"
printf 'not listed anywhere\n' > "$r/rq/c7/dist/unrelated.txt"
cp -R "$r" "$work/expected-rpm"
rm -rf "$work/expected-rpm/rq/c8" "$work/expected-rpm/rq/c7/dist/unrelated.txt"

cd "$work"
MIRRORING_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 bash "$sandbox" bash "$src/tests/e2e/mirroring_test.sh" --inside
echo "mirroring: all checks passed"
