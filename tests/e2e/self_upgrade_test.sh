#!/bin/bash
# The real zorvandel_installer replaces itself by a newer installer that a
# catalog requires: a small script published on the update source (a local
# directory and a loopback HTTP server) stands in for the newer build. It
# answers --print-version-of-this-binary and otherwise writes the words it was
# started with. The installer must fetch it, check its MD5, cache it and
# execute it with the very same words; at the next start the cached, newer
# installer takes over at once. A wrong digest and an unsafe cache are refused.
# The console wizard on a local source (no proxy page) hands the newer
# installer its state with the proxy that the command line gave.
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
bin=${MORDIVAL_BINARY_DIR:?}/zorvandel_installer
sandbox=$src/tests/sandbox.sh
[ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }

if [ "${1:-}" = "--inside" ]; then
    work=$2
    bad=0
    fail() { echo "FAIL: $*" >&2; bad=1; }
    cache=/var/cache/zorvandel_installer
    cp -R "$work/source" /srv/su
    python3 -m http.server --bind 127.0.0.1 8091 --directory /srv/su >/dev/null 2>&1 &
    for _ in $(seq 100); do
        python3 -c 'import socket; socket.create_connection(("127.0.0.1", 8091), 1)' 2>/dev/null && break
        sleep 0.1
    done

    cached() { find "$cache" -maxdepth 1 -type f -name 'zorvandel_installer_*' ! -name '*.md5sum' 2>/dev/null; }

    for where in /srv/su/ http://127.0.0.1:8091/; do
        rm -rf "$cache" /tmp/new-installer.args
        rc=0
        "$bin" --source "$where" --show-all-releases > /tmp/out 2> /tmp/err || rc=$?
        [ $rc = 0 ] || fail "$where: exit status $rc; $(tail -3 /tmp/err)"
        file=$(cached)
        [ -n "$file" ] || { fail "$where: nothing cached"; continue; }
        [ "$(stat -c %a "$file")" = 500 ] || fail "$where: cached mode $(stat -c %a "$file")"
        [ "$(cat "$file.md5sum")" = "$(md5sum < "$file" | cut -d' ' -f1)" ] || fail "$where: digest file"
        printf '%s\n' "$file" --source "$where" --show-all-releases > /tmp/expected
        cmp -s /tmp/expected /tmp/new-installer.args ||
            fail "$where: the new installer got: $(cat /tmp/new-installer.args 2>/dev/null)"
    done

    # The console wizard on a local source shows no proxy page: the newer
    # installer gets the proxy the command line gave, with the wizard's state.
    rm -rf "$cache" /tmp/new-installer.args
    printf '%s\n' 'expect Select an action [N]: ' type 'expect Select an action and press ENTER [N]: ' type \
        'exit 0' > /tmp/console.walk
    /usr/bin/python3 "$src/tests/console/terminal.py" /tmp/console.walk /tmp/console.txt -- \
        "$bin" --source /srv/su/ --no-clear --proxy-host 10.0.0.1 --proxy-port 8080 || fail "console walk"
    # The state follows the saved command line: source, target, proxy.
    words=$(tr '\n' ' ' < /tmp/new-installer.args 2>/dev/null || true)
    [[ $words =~ " --target "[^\ ]+" --proxy-host 10.0.0.1 --proxy-port 8080 " ]] ||
        fail "console: the newer installer got: $words"
    [[ $words == *" --set-user-interaction-mode textUI "* ]] || fail "console: no interaction mode: $words"

    # The next start takes the cached, newer installer at once, whatever the catalog.
    rm -f /tmp/new-installer.args
    "$bin" --source /srv/plain/ --show-all-releases > /tmp/out 2> /tmp/err || fail "cached start: $(tail -3 /tmp/err)"
    printf '%s\n' "$(cached)" --source /srv/plain/ --show-all-releases > /tmp/expected
    cmp -s /tmp/expected /tmp/new-installer.args || fail "cached start: $(cat /tmp/new-installer.args 2>/dev/null)"

    # A cache that others may write is not used: the installer answers itself.
    chmod 0777 "$cache"
    rm -f /tmp/new-installer.args
    "$bin" --source /srv/plain/ --show-all-releases > /tmp/out 2> /tmp/err || fail "unsafe cache: $(tail -3 /tmp/err)"
    [ ! -e /tmp/new-installer.args ] || fail "unsafe cache: the cached installer was run"
    grep -q 'Quarn Plain' /tmp/out || fail "unsafe cache: no answer of its own: $(cat /tmp/out)"

    # A digest that does not match what the server has: refused, nothing run.
    rm -rf "$cache" /tmp/new-installer.args
    sed -i 's/md5="[0-9a-f]*"/md5="0123456789abcdef0123456789abcdef"/' /srv/su/products.inf3
    rc=0
    "$bin" --source /srv/su/ --show-all-releases > /tmp/out 2> /tmp/err || rc=$?
    [ $rc = 1 ] || fail "wrong digest: exit status $rc"
    grep -q "The required version '999.1' was not found on the server." /tmp/out || fail "wrong digest: $(cat /tmp/out)"
    [ ! -e /tmp/new-installer.args ] || fail "wrong digest: something was run"
    [ -z "$(cached)" ] || fail "wrong digest: a binary stayed in the cache"
    exit $bad
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/source/Zorvandel_Installer" "$work/plain"
cat > "$work/source/Zorvandel_Installer/new_installer" <<'SCRIPT'
#!/bin/sh
if [ "$1" = --print-version-of-this-binary ]; then echo 999.1; exit 0; fi
printf '%s\n' "$0" "$@" > /tmp/new-installer.args
SCRIPT
digest=$(md5sum < "$work/source/Zorvandel_Installer/new_installer" | cut -d' ' -f1)
cat > "$work/source/products.inf3" <<EOF2
<vendors>
    <required_mordival version="999.1" binary_name="new_installer" md5="$digest"/>
    <vendor name="Quarn Demo"><products/></vendor>
</vendors>
EOF2
cat > "$work/plain/products.inf3" <<'EOF2'
<product id="quarn" name="Quarn Plain">
    <keypackages><keypackage>quarn-core</keypackage></keypackages>
    <release id="R1" name="Quarn Plain 1" version="1.0" upgrade_allowed_from="0.1">
        <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="b.inf3"/>
    </release>
</product>
EOF2
cd "$work"
bash "$sandbox" --bind "$work/plain:/srv/plain" bash "${BASH_SOURCE[0]}" --inside "$work"
