#!/bin/bash
# The release queries of the real zorvandel_installer against the demo update
# source: --show-all-releases, --show-os-list and --show-releases (also where its
# release selection fails, so it answers with the list), in text and XML form,
# from a local directory and from a loopback HTTP server. Standard output and
# the exit status must match tests/fixtures/expected/release_queries/ byte for
# byte. Each group of cases runs in a sandbox of its own with the installed
# packages it needs (the demo's key package quarn-core installed with dpkg -i
# at several versions, or not at all).
#
# Broken catalogs (empty, malformed, incomplete, requiring a newer installer)
# must end with a clear error and exit status 1, or 0 with an XML error
# document; a failure is never reported as success.
#
# After a deliberate change of an answer, MORDIVAL_UPDATE_EXPECTED=1 writes
# the local runs' outputs over the expected files: review them with git diff.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths
expected=$src/tests/fixtures/expected/release_queries

# ---- The cases ---------------------------------------------------------------
# Each line: group, expected file (its name in $expected), exit status, the
# options after --source. Groups: clean (quarn-core not installed),
# installed-VERSION (that quarn-core installed by dpkg -i), and
# no-libcurl-libcrypto (libcurl.so.4 and libcrypto.so.3 absent: the programs
# open them only to transfer something or to take a digest). Every case runs
# from the local directory and, but for no-libcurl-libcrypto, from the HTTP
# server.
cases='
clean       all.txt                  0 --show-all-releases
clean       all.xml                  0 --show-all-releases --enable-xml-output
clean       all.txt                  0 --show-all-releases --tier beta
clean       all-other-product.xml    0 --select-product-id tilsem --show-all-releases --enable-xml-output
clean       all-centos.xml           0 --show-all-releases --enable-xml-output --override-os-vendor CentOS --override-os-version 7.9
clean       oslist-latest.txt        0 --show-os-list --select-release-latest
clean       oslist-centos.txt        0 --show-os-list --select-release-id QUARN_11_5_30
clean       oslist-nocurrent.txt     1 --show-os-list --select-release-current
clean       no-selection.txt         1 --show-os-list
clean       oslist-unknown.txt       1 --show-os-list --select-release-id QUARN_9
clean       oslist-xml.xml           0 --show-os-list --select-release-latest --enable-xml-output
clean       releases.txt             0 --show-releases
clean       releases.xml             0 --show-releases --enable-xml-output
clean       releases-tier-release.txt 0 --show-releases --tier release
clean       releases-kept.txt        0 --show-releases --tier beta --select-release-id QUARN_12_0_18
clean       releases-kept.txt        0 --show-releases --all-versions
clean       releases-empty.txt       1 --show-releases --tier beta
clean       releases-empty.xml       0 --show-releases --tier beta --enable-xml-output
clean       releases-centos.txt      0 --show-releases --override-os-vendor CentOS --override-os-version 7.9
clean       releases-aarch64.txt     0 --show-releases --override-os-arch aarch64 --tier beta
clean       releases-empty.txt       1 --show-releases --override-os-vendor Ubuntu --override-os-version 22.04
installed-12.0.18-1 all.txt          0 --show-all-releases
installed-12.0.18-1 releases-up2date.txt 0 --show-releases --select-release-id QUARN_9
installed-12.0.18-1 releases-up2date.xml 0 --show-releases --select-release-id QUARN_9 --enable-xml-output
installed-12.0.18-1 oslist-latest.txt 0 --show-os-list --select-release-current
installed-12.0.18-1 releases-selected.txt 0 --show-releases
installed-11.8.0-1 releases.txt      0 --show-releases --select-release-id QUARN_9
installed-11.8.0-1 releases-update.xml 0 --show-releases --select-release-id QUARN_9 --enable-xml-output
installed-11.8.0-1 oslist-nocurrent.txt 1 --show-os-list --select-release-current
installed-10.5.0-1 releases-empty.txt 1 --show-releases
no-libcurl-libcrypto all.txt         0 --show-all-releases
no-libcurl-libcrypto all.xml         0 --show-all-releases --enable-xml-output
no-libcurl-libcrypto releases.txt    0 --show-releases
'

# Broken catalogs, from the local directory: directory, expected file, exit
# status, options.
broken_cases='
empty               broken-empty.txt          1 --show-all-releases
empty               broken-empty.xml          0 --show-all-releases --enable-xml-output
malformed           broken-malformed.txt      1 --show-all-releases
malformed           broken-malformed.xml      0 --show-all-releases --enable-xml-output
missing             broken-missing.txt        1 --show-all-releases
no-key-packages     broken-no-key-packages.txt 1 --show-all-releases
no-config           broken-no-config.txt      1 --show-all-releases
escaping-reference  broken-escaping-reference.txt 1 --show-all-releases
newer-installer     broken-newer-installer.txt 1 --show-all-releases
newer-installer     broken-empty.txt          1 --show-all-releases --disable-self-upgrade
'

# ---- Inside the sandbox ------------------------------------------------------
# The script runs itself inside the sandbox with --group GROUP: it installs
# what the group needs, serves the demo over HTTP and runs the group's cases;
# it prints "FAIL: ..." lines and exits with 1 on a failure.
if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${RELEASE_QUERIES_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }

    # Fixed paths, so that the messages that name files read the same in every run.
    cp -R "$work/demo" /srv/quarn-demo
    cp -R "$work/broken" /srv/broken
    case $group in
        installed-*)
            version=${group#installed-}
            dpkg -i "$work/quarn-core_${version}_all.deb" >/dev/null 2>&1 || fail "dpkg -i $version"
            # The installed-patch database knows the installed release and a
            # patch installed later than the release itself.
            mkdir -p /root/.mordival
            cat > /root/.mordival/microupdates.xml <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<patches>
    <product id="quarn" version="12.0.18" installed-at="20260301T101500">
        <patch version="3" timestamp="1772300000" installed-at="20260402T080910" />
    </product>
</patches>
EOF
            ;;
        no-libcurl-libcrypto) rm -f /usr/lib/*/libcurl.so.4* /usr/lib/*/libcrypto.so.3 ;;
        clean | broken) ;;
        *) fail "unknown group $group" ;;
    esac

    if [ "$group" = broken ]; then
        sources=(local)
        list=$broken_cases
    else
        python3 -m http.server --bind 127.0.0.1 8089 --directory /srv/quarn-demo >/dev/null 2>&1 &
        for _ in $(seq 600); do
            python3 -c 'import socket; socket.create_connection(("127.0.0.1", 8089), 1)' 2>/dev/null && break
            sleep 0.1
        done
        sources=(local http)
        [ "$group" = no-libcurl-libcrypto ] && sources=(local)
        list=$(echo "$cases" | awk -v g="$group" '$1 == g')
    fi

    while read -r name file status args; do
        [ -n "$name" ] || continue
        for where in "${sources[@]}"; do
            if [ "$group" = broken ]; then
                source=/srv/broken/$name/
            elif [ "$where" = local ]; then
                source=/srv/quarn-demo/
            else
                source=http://127.0.0.1:8089/
            fi
            # shellcheck disable=SC2086
            rc=0
            "$bin" --source "$source" $args > /tmp/out 2> /tmp/err || rc=$?
            if [ $rc != "$status" ]; then
                fail "$where $args: exit status $rc, expected $status; stderr: $(tail -3 /tmp/err)"
            fi
            update=no
            [ "$where" = local ] && update=yes
            expect_output /tmp/out "$expected/$file" "$where $args" $update
            # An XML document that tells an error is followed by the same
            # error on standard error; a successful one says nothing there
            # but the log lines.
            if [[ $file == *.xml ]] && grep -q 'status="error"' "$expected/$file"; then
                grep -q '^ERROR: ' /tmp/err || fail "$where $args: no ERROR line on standard error"
            fi
        done
    done <<< "$list"

    if [ "$group" = no-libcurl-libcrypto ]; then
        # A transfer without the library ends with the loader's reason, as
        # an error of the run, not a crash.
        rc=0
        "$bin" --source http://127.0.0.1:8089/ --show-all-releases > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = 1 ] || fail "http without libcurl: exit status $rc; stderr: $(tail -3 /tmp/err)"
        grep -qx "ERROR: Failed to initialize the 'curl' library." /tmp/out &&
            grep -qx "Cannot load libcurl.so.4: libcurl.so.4: cannot open shared object file: No such file or directory" \
                /tmp/out || fail "http without libcurl: the reason is not told: $(cat /tmp/out)"
    fi
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
# The sandbox's /tmp is private: the work directory is handed in as the
# current directory, which the sandbox keeps visible.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

demo_source "$work/demo"

# The key package at other versions: an older installation that 12.0.18
# upgrades, and one too old to be upgraded by any release.
for version in 11.8.0-1 10.5.0-1; do
    make_core_deb "$src" "$work" $version
done
cp "$work/demo/quarn/debian12/pool/main/quarn-core_12.0.18-1_all.deb" "$work/"

# Small broken catalogs, each a directory with its products.inf3.
mkdir -p "$work/broken"
catalog() { mkdir -p "$work/broken/$1"; cat > "$work/broken/$1/products.inf3"; }
catalog empty <<'EOF'
<vendors><vendor name="Nobody"><products/></vendor></vendors>
EOF
catalog malformed <<'EOF'
<vendors><vendor name="Quarn Demo"><products>
EOF
catalog no-key-packages <<'EOF'
<product id="quarn" name="Quarn">
    <release id="R1" name="Quarn 1" version="1.0" upgrade_allowed_from="0.1">
        <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="b.inf3"/>
    </release>
</product>
EOF
catalog no-config <<'EOF'
<product id="quarn" name="Quarn">
    <keypackages><keypackage>quarn-core</keypackage></keypackages>
    <release id="R1" name="Quarn 1" version="1.0" upgrade_allowed_from="0.1">
        <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64"/>
    </release>
</product>
EOF
catalog escaping-reference <<'EOF'
<vendors><vendor name="Quarn Demo"><products>
    <product id="quarn" name="Quarn" reference="../../etc/quarn.inf3"/>
</products></vendor></vendors>
EOF
catalog newer-installer <<'EOF'
<vendors>
    <required_mordival version="999.0.0" md5="0123456789abcdef0123456789abcdef" binary_name="zorvandel_installer_new"/>
    <vendor name="Quarn Demo"><products/></vendor>
</vendors>
EOF
mkdir -p "$work/broken/missing"

failures=0
for group in clean installed-12.0.18-1 installed-11.8.0-1 installed-10.5.0-1 broken no-libcurl-libcrypto; do
    RELEASE_QUERIES_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 bash "$sandbox" bash "$src/tests/e2e/release_queries_test.sh" --group "$group" ||
        failures=$((failures + 1))
done

if [ $failures != 0 ]; then
    echo "release queries: $failures group(s) failed" >&2
    exit 1
fi
echo "release queries: all checks passed"
