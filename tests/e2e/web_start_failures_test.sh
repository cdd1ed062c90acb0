#!/bin/bash
# The web wizard when its start goes wrong, each group in a sandbox of its own
# on the demo update source:
#   stale-repository  the demo is installed, then its APT repository's
#                     signature no longer matches (the Release date changed):
#                     the wizard comes up all the same, its first release list
#                     answers apt's reason as an error, and it goes on serving;
#   launch-window     --service-mode with a catalog server that sends its answer
#                     a byte at a time, so the instance never gets to answer:
#                     the launch fails within its 120 s window, the instance is
#                     stopped, and the next --service-mode starts one (not
#                     "busy");
#   refused-place     --service-mode where the back end's socket cannot be
#                     made: the administrator is told why at once;
#   interrupted       --service-mode stopped by SIGINT, SIGHUP or SIGTERM
#                     while it waits for the instance it started: it stops
#                     that instance (whose secret nobody was told), says why
#                     and ends; the next --service-mode starts one;
#   low-limit         --service-mode under fewer descriptors than the front
#                     end needs: the launch fails, and the log says why.
set -euo pipefail

# shellcheck source=demo_support.sh
. "${MORDIVAL_SOURCE_DIR:?}/tests/e2e/demo_support.sh"
installer_test_paths

# The process that holds a slot of the installer's lock, 0 when none does.
lock_holder() { python3 "$src/tests/engine/hold_lock.py" holder "$1"; }

client() {
    python3 -c "import sys; sys.path.insert(0, '$src/tests/e2e'); import webui_client as c; $1"
}

if [ "${1:-}" = "--group" ]; then
    group=$2
    work=${WEB_START_WORK:?}
    bad=0
    fail() { echo "FAIL: [$group] $*" >&2; bad=1; }
    cp -R "$work/demo" /srv/quarn-demo
    case $group in
    stale-repository)
        rc=0
        "$bin" --source /srv/quarn-demo/ --select-release-latest --install-component backup \
            > /tmp/install.out 2>&1 < /dev/null || rc=$?
        [ $rc = 0 ] || { fail "the demo did not install ($rc): $(tail -5 /tmp/install.out)"; exit 1; }
        sed -i 's/^Date: .*/Date: Thu, 01 Jan 2015 00:00:00 UTC/' \
            /srv/quarn-demo/quarn/debian12/dists/bookworm/InRelease \
            /srv/quarn-demo/quarn/debian12/dists/bookworm/Release
        "$bin" --web-interface --without-ssl --disable-browser --source /srv/quarn-demo/ > /tmp/web.out 2>&1 &
        web=$!
        client "
c.wait_ready()
r = c.command('get_releases_list')
assert r.get('status') == 'error', c.ET.tostring(r)
message = r.get('error_message')
assert 'quarn/debian12' in message and 'InRelease' in message, message
assert not message.endswith('\n\n'), repr(message)
assert c.command('ping').get('status') == 'ok'
# The error stays until the administrator changes something.
r = c.command('product_selection', body='<products><product id=\"quarn\" release_id=\"x\" /></products>')
assert r.get('status') == 'error' and r.get('error_message').strip() == message.strip(), (message, c.ET.tostring(r))
" || fail "the wizard did not answer the repository's failure"
        kill -0 $web 2>/dev/null || fail "the wizard ended: $(tail -5 /tmp/web.out)"
        client "c.command('exit')" || fail "exit was not answered"
        rc=0; wait $web || rc=$?
        [ $rc = 0 ] || fail "the wizard ended with $rc: $(tail -5 /tmp/web.out)"
        ! grep -qi "internal error" /var/log/quarn/install/mordival3.log || fail "the log has an internal error"
        ;;
    launch-window)
        coproc SERVER { exec python3 "$src/tests/fixtures/download_server.py" /srv/quarn-demo /tmp/requests.log; }
        read -r word port <&"${SERVER[0]}"
        [ "$word" = port ] || { fail "the HTTP server did not start"; exit 1; }
        start=$SECONDS
        rc=0; out=$("$bin" --service-mode --source "http://127.0.0.1:$port/trickle/" 2>/dev/null) || rc=$?
        took=$((SECONDS - start))
        [ $rc = 1 ] && [[ $out == *"Unable to launch web server."*"within 120 seconds"* ]] ||
            fail "a launch that got no answer said ($rc): $out"
        [ $took -ge 119 ] && [ $took -le 135 ] || fail "the launch window took $took s"
        ! pgrep -f -- '--web-interface --with-ssl' >/dev/null || fail "the instance still runs"
        out=$("$bin" --query-status 2>/dev/null) || true
        [[ $out == *"Quarn Installer is not running."* ]] || fail "the lock is still held: $out"
        # The next service mode starts an instance of its own.
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 0 ] && [[ $out == "Quarn Installer daemon launched."* ]] || fail "the next launch said ($rc): $out"
        client "c.wait_ready(); c.command('exit')" || fail "the next instance does not answer"
        ;;
    refused-place)
        mkdir -m 1777 /run/mordival
        start=$SECONDS
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 1 ] && [[ $out == *"Unable to launch web server."*"/run/mordival may be written by other users"* ]] ||
            fail "a socket directory others may write said ($rc): $out"
        [ $((SECONDS - start)) -le 5 ] || fail "the refusal took $((SECONDS - start)) s"
        [ "$(stat -c %a /run/mordival)" = 1777 ] || fail "the directory was changed"
        ! pgrep -f -- '--web-interface' >/dev/null || fail "an instance was started"
        ;;
    interrupted)
        coproc SERVER { exec python3 "$src/tests/fixtures/download_server.py" /srv/quarn-demo /tmp/requests.log; }
        read -r word port <&"${SERVER[0]}"
        [ "$word" = port ] || { fail "the HTTP server did not start"; exit 1; }
        for sig in INT HUP TERM; do
            # bash leaves SIGINT ignored in what it starts in the background;
            # a terminal's Ctrl-C finds it at its default.
            python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
                "$bin" --service-mode --source "http://127.0.0.1:$port/trickle/" > /tmp/service.out 2>/dev/null &
            service=$!
            # Stopped once the instance it started is there (it has taken the
            # installer's lock), long before the launch window ends.
            start=$SECONDS
            until [ "$(lock_holder 0)" != 0 ]; do
                kill -0 $service 2>/dev/null || break
                [ $((SECONDS - start)) -lt 60 ] || break
                sleep 0.05
            done
            instance=$(lock_holder 0)
            [ "$instance" != 0 ] || { fail "[$sig] no instance took the lock: $(cat /tmp/service.out)"; kill $service; break; }
            kill -"$sig" $service
            rc=0; wait $service || rc=$?
            out=$(cat /tmp/service.out)
            [ $rc = 1 ] && [[ $out == *"Unable to launch web server."*"interrupted by signal $(kill -l "$sig")"* ]] ||
                fail "[$sig] the stopped service mode said ($rc): $out"
            ! kill -0 "$instance" 2>/dev/null || fail "[$sig] the instance $instance still runs"
            [ "$(lock_holder 0)" = 0 ] || fail "[$sig] the installer's lock is still held"
        done
        rc=0; out=$("$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 0 ] && [[ $out == "Quarn Installer daemon launched."* ]] || fail "the next launch said ($rc): $out"
        client "c.wait_ready(); c.command('exit')" || fail "the next instance does not answer"
        ;;
    low-limit)
        rc=0; out=$(ulimit -n 150 && "$bin" --service-mode --source /srv/quarn-demo/ 2>/dev/null) || rc=$?
        [ $rc = 1 ] && [[ $out == *"Unable to launch web server."* ]] ||
            fail "a launch under 150 descriptors said ($rc): $out"
        grep -q "Error: the web front end did not start: the web front end needs at least 216 descriptors, and 150 are allowed" \
            /var/log/quarn/install/mordival3.log || fail "the log does not say why the front end did not start"
        ! pgrep -f -- '--web-interface' >/dev/null || fail "the instance still runs"
        ;;
    esac
    exit $bad
fi

demo_work

start_group() {
    WEB_START_WORK=$work LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        bash "$sandbox" bash "$src/tests/e2e/web_start_failures_test.sh" --group "$1"
}
run_groups "web start failures" 0 start_group launch-window stale-repository refused-place interrupted low-limit
