#!/bin/bash
# The web wizard's back end, driven through its socket by a client that speaks
# as the front end does (tests/e2e/webui_client.py), each group in a sandbox of
# its own on the demo update source:
#   walk      releases, product choice, components, settings (a password among
#             them), the installation job polled to its end; dpkg-query is the
#             truth, the exported settings file holds the typed values, the log
#             shows no secret;
#   protocol  refusals, errors, bad_page answers, frames over the cap, a peer
#             of another user, the preferences with a proxy password; a
#             critical examination shown and then ignored; not enough disk
#             space stops the start of the installation;
#   cancel    an installation whose postinst sleeps is cancelled: it fails
#             within the 20 s, the product's APT sources are gone, dpkg's lock
#             is free;
#   service   --service-mode prints the secret once the instance answers; a
#             taken port and a socket name held by another user end in the
#             launch error, which says why;
#   upgrade   a catalog that needs a newer installer: the commands are
#             answered from the download, then the newer installer takes over
#             with the wizard's state and the browser's session;
#   upgrade-failed  the newer installer's download fails: every later command
#             is answered with that failure, no download starts again;
#   icons     a product icon from a server that accepts and never answers is
#             given up after 10 s, and its failure is answered from memory.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${WEB_BACKEND_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    case $group in
    walk | protocol | icons)
        cp -R "$work/demo" /srv/quarn-demo
        cp -R "$work/examine" /srv/quarn-examine
        python3 "$src/tests/e2e/web_backend_walk.py" "$group" "$bin" /srv/quarn-demo/ || bad=1
        ;;
    upgrade)
        cp -R "$work/upgrade" /srv/su
        python3 "$src/tests/e2e/web_backend_walk.py" upgrade "$bin" /srv/su/ || bad=1
        ;;
    upgrade-failed)
        cp -R "$work/upgrade-bad" /srv/su
        python3 "$src/tests/e2e/web_backend_walk.py" upgrade-failed "$bin" /srv/su/ || bad=1
        ;;
    cancel)
        cp -R "$work/demo-slow" /srv/quarn-demo
        python3 "$src/tests/e2e/web_backend_walk.py" cancel "$bin" /srv/quarn-demo/ || bad=1
        ;;
    service)
        cp -R "$work/demo" /srv/quarn-demo
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 0 ] || fail "service mode exit status $rc: $out"
        [[ $out =~ ^"Quarn Installer daemon launched."$'\n'"Secret: "[a-z]{28}$ ]] || fail "service mode said: $out"
        pgrep -f -- '--web-interface --with-ssl --disable-browser' >/dev/null || fail "no web instance runs"
        python3 -c "
import sys; sys.path.insert(0, '$src/tests/e2e')
import webui_client as c
assert c.command('ping').get('status') == 'ok'
assert c.command('exit').get('status') == 'ok'
" || fail "the instance does not answer"
        for _ in $(seq 100); do [ -e /run/mordival/webui_socket ] || break; sleep 0.1; done
        [ ! -e /run/mordival/webui_socket ] || fail "the instance did not end"
        # XML form: the secret in a data element of a success document.
        out=$("$bin" --service-mode --enable-xml-output --source /srv/quarn-demo/ 2>/dev/null) || true
        [[ $out =~ \<mordival\ status=\"ok\"\ error_message=\"Quarn\ Installer\ daemon\ launched.\"\>\<data\ secret=\"[a-z]{28}\"\ /\>\</mordival\> ]] ||
            fail "XML service mode said: $out"
        python3 -c "
import sys; sys.path.insert(0, '$src/tests/e2e')
import webui_client as c
c.wait_ready(); c.command('exit')"
        for _ in $(seq 100); do [ -e /run/mordival/webui_socket ] || break; sleep 0.1; done
        # With a display the browser is opened, without a shell; when that
        # fails, the front end that was started goes again.
        printf '#!/bin/sh\nprintf "%%s\\n" "$@" > /tmp/xdg-args\nexit 0\n' > /usr/bin/xdg-open
        chmod 755 /usr/bin/xdg-open
        DISPLAY=:9 "$bin" --web-interface --without-ssl --source /srv/quarn-demo/ > /tmp/web.out 2>&1 &
        web=$!
        python3 -c "
import sys; sys.path.insert(0, '$src/tests/e2e')
import webui_client as c
c.wait_ready(); c.command('exit')" || fail "the web instance with a display did not answer"
        wait $web || fail "the web instance with a display ended with $?"
        [[ "$(cat /tmp/xdg-args 2>/dev/null)" =~ ^http://[^\ ]+:8447/$ ]] ||
            fail "xdg-open got: $(cat /tmp/xdg-args 2>/dev/null)"
        printf '#!/bin/sh\nexit 3\n' > /usr/bin/xdg-open
        rc=0; DISPLAY=:9 "$bin" --web-interface --without-ssl --source /srv/quarn-demo/ > /tmp/web.out 2>&1 || rc=$?
        [ $rc = 1 ] || fail "a failing xdg-open: exit status $rc: $(cat /tmp/web.out)"
        ! python3 -c 'import socket; socket.create_connection(("127.0.0.1", 8447), 1)' 2>/dev/null ||
            fail "the front end stayed after a failed announcement"
        rm -f /usr/bin/xdg-open
        # A taken port: the new front end could not listen.
        python3 -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('0.0.0.0', 8447)); s.listen(5); open('/tmp/port-taken', 'w').close(); time.sleep(120)" &
        taker=$!
        for _ in $(seq 100); do [ -e /tmp/port-taken ] && break; sleep 0.1; done
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 1 ] && [[ $out == *"Unable to launch web server."* ]] || fail "a taken port said ($rc): $out"
        kill $taker
        # A socket name that another user holds (only root could have put it
        # there): no instance is started, and the administrator is told why.
        mkdir -p -m 700 /run/mordival
        install -o nobody -m 600 /dev/null /run/mordival/webui_socket
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 1 ] && [[ $out == *"Unable to launch web server."*"exists and is not a socket of this user"* ]] ||
            fail "a launch failure said ($rc): $out"
        [ "$(stat -c %U /run/mordival/webui_socket)" = nobody ] || fail "the foreign file was touched"
        ;;
    esac
    exit $bad
fi

demo_work
# The demo once more, with a core package whose postinst sleeps.
cp -R "$src/demo" "$work/demo-src"
cat > "$work/demo-src/packages/quarn-core/DEBIAN/postinst" <<'EOF'
#!/bin/sh
env > /tmp/slow-postinst-started
sleep 300
EOF
chmod 755 "$work/demo-src/packages/quarn-core/DEBIAN/postinst"
sh "$work/demo-src/make-packages.sh" "$work/demo-slow" >/dev/null

# A critical examination on the component "web", and a build that needs more
# disk space than any machine has.
cp -R "$work/demo" "$work/examine"
sed -i 's|<directory_use path="/opt/qsd" value="120M"/>|<directory_use path="/opt/qsd" value="999999999999M"/>|' \
    "$work/examine/quarn/debian12/build.inf3"
sed -i 's|<component name="web" description="Quarn web interface">|&\
        <examine scope="pre_install" name="Port check" script="checks/port.sh"/>|' \
    "$work/examine/quarn/debian12/build.inf3"
mkdir -p "$work/examine/quarn/debian12/checks"
printf '#!/bin/sh\necho "the web server port is taken" >&2\nexit 2\n' > "$work/examine/quarn/debian12/checks/port.sh"

# A source whose catalog needs a newer installer: a script that records how
# it was started stands in for it.
mkdir -p "$work/upgrade/Zorvandel_Installer"
cat > "$work/upgrade/Zorvandel_Installer/new_installer" <<'EOF'
#!/bin/sh
if [ "$1" = --print-version-of-this-binary ]; then echo 999.1; exit 0; fi
printf '%s\n' "$QM_WEB_UI_SESSION_ID" > /tmp/new-installer.session
printf '%s\n' "$0" "$@" > /tmp/new-installer.args
EOF
digest=$(md5sum < "$work/upgrade/Zorvandel_Installer/new_installer" | cut -d' ' -f1)
cat > "$work/upgrade/products.inf3" <<EOF
<vendors>
    <required_mordival version="999.1" binary_name="new_installer" md5="$digest"/>
    <vendor name="Quarn Demo"><products/></vendor>
</vendors>
EOF

# The same, with a digest the newer installer does not have.
cp -R "$work/upgrade" "$work/upgrade-bad"
sed -i "s/md5=\"$digest\"/md5=\"0123456789abcdef0123456789abcdef\"/" "$work/upgrade-bad/products.inf3"

start_group() {
    WEB_BACKEND_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash "$src/tests/e2e/web_backend_test.sh" --group "$1"
}
run_groups "web back end" 0 start_group walk protocol cancel service upgrade upgrade-failed icons
