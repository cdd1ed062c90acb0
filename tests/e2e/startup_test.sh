#!/bin/bash
# The start-up of the real zorvandel_installer: root check, print-only and
# query modes, the log file with its /tmp link, the lock, the feedback
# actions, signals and the end of every run (text, XML document, exit status).
# Every run happens in a sandbox of its own, so /var/log, /var/zorvandel and
# /tmp start empty and the host is never touched.
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
bin=${MORDIVAL_BINARY_DIR:?}/zorvandel_installer
sandbox=$src/tests/sandbox.sh
[ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs a bash script inside a fresh sandbox; $B is the installer, $SRC the
# source tree. The script's checks print "FAIL: ..." lines and set its status.
inside() {
    local script=$1
    shift
    B=$bin SRC=$src LC_ALL=C.UTF-8 LANG=C.UTF-8 bash "$sandbox" "$@" bash -c '
        set -uo pipefail
        bad=0
        fail() { echo "FAIL: $*" >&2; bad=1; }
        . "$SRC/tests/e2e/signal_support.sh"
        # Holds lock slot 0 the way another installer would, until release_lock.
        hold_lock() {
            mkfifo /tmp/holder.in
            python3 "$SRC/tests/engine/hold_lock.py" hold 0 < /tmp/holder.in > /tmp/holder.out &
            exec 7> /tmp/holder.in
            for _ in $(seq 1200); do grep -q locked /tmp/holder.out 2>/dev/null && return 0; sleep 0.05; done
            fail "the lock holder did not start"
        }
        release_lock() { exec 7>&-; wait; }
        '"$script"'
        exit $bad' || fail "$(echo "$script" | sed -n 's/^ *# *//p' | head -1)"
}

# ---- Root only, before anything else --------------------------------------
inside '
    # non-root runs are refused
    for args in "--help" "--version" "--enable-xml-output --query-status" "--bogus-option"; do
        out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$B" $args 2>/tmp/err); rc=$?
        [ $rc = 1 ] || fail "non-root $args: exit status $rc"
        [ -z "$out" ] || fail "non-root $args printed: $out"
        grep -qx "Quarn Installer should be executed with root privileges." /tmp/err ||
            fail "non-root $args: stderr $(cat /tmp/err)"
    done
    [ ! -e /var/log/quarn ] || fail "a refused run made the log directory"
'

# ---- Print-only modes --------------------------------------------------------
inside '
    # --print-version-of-this-binary prints the bare version and leaves no log
    out=$("$B" --print-version-of-this-binary); rc=$?
    [ $rc = 0 ] || fail "exit status $rc"
    [[ $out =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "printed: $out"
    [ ! -e /var/log/quarn ] || fail "the log directory was made"
    [ ! -e /tmp/mordival3.log ] && [ ! -L /tmp/mordival3.log ] || fail "the /tmp link was made"
'

# ---- The log file and its link ------------------------------------------------
inside '
    # the log is private and linked from /tmp, with the secrets of the command line masked
    "$B" --version --proxy-host=proxy.example --proxy-password=pw-secret \
        --add-source=repodata,5,http://user:url-secret@repo.example/ > /dev/null || fail "--version failed"
    log=/var/log/quarn/install/mordival3.log
    [ "$(stat -c %a /var/log/quarn/install)" = 700 ] || fail "directory mode $(stat -c %a /var/log/quarn/install)"
    [ "$(stat -c %a $log)" = 600 ] || fail "log mode $(stat -c %a $log)"
    [ "$(readlink /tmp/mordival3.log)" = $log ] || fail "link: $(ls -l /tmp/mordival3.log)"
    grep -q "^Quarn Installer [0-9.]* (built on .* svn rev. [0-9]*) started at (timezone .*) " $log || fail "no start banner"
    grep -q "Command line arguments: $B --version --proxy-host=proxy.example --proxy-password=\*\*\* " $log ||
        fail "command line not in the log: $(grep -a "Command line" $log)"
    for secret in pw-secret url-secret; do
        ! grep -q $secret $log || fail "$secret reached the log"
    done
'
inside '
    # an old log in /tmp becomes the log; a readable old log becomes private
    mkdir -p /var/log/quarn/install
    printf "old record\n" > /tmp/mordival3.log
    "$B" --version > /dev/null || fail "--version failed"
    log=/var/log/quarn/install/mordival3.log
    [ "$(head -1 $log)" = "old record" ] || fail "old record not kept: $(head -1 $log)"
    [ "$(readlink /tmp/mordival3.log)" = $log ] || fail "link: $(ls -l /tmp/mordival3.log)"

    printf "older record\n" > /tmp/mordival3.log.new && rm /tmp/mordival3.log && mv /tmp/mordival3.log.new /tmp/mordival3.log
    chmod 644 $log
    "$B" --version > /dev/null || fail "--version failed"
    [ "$(stat -c %a $log)" = 600 ] || fail "log mode $(stat -c %a $log)"
    backups=(/var/log/quarn/install/mordival3.log.backup_*)
    [ ${#backups[@]} = 1 ] && [ "$(cat "${backups[0]}")" = "older record" ] || fail "backup: ${backups[*]}"
    [[ ${backups[0]} =~ \.backup_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\.[0-9a-f]{8}$ ]] || fail "backup name ${backups[0]}"
'
inside '
    # a planted /tmp link is neither followed nor replaced
    printf "precious\n" > /root/precious
    ln -s /root/precious /tmp/mordival3.log
    "$B" --version > /dev/null || fail "--version failed"
    [ "$(readlink /tmp/mordival3.log)" = /root/precious ] || fail "the planted link was replaced"
    [ "$(cat /root/precious)" = precious ] || fail "the link target was changed"
    [ -f /var/log/quarn/install/mordival3.log ] || fail "no log"

    rm /tmp/mordival3.log
    ln -s /nonexistent/place /tmp/mordival3.log
    "$B" --version > /dev/null 2>/tmp/err || fail "--version failed"
    [ "$(readlink /tmp/mordival3.log)" = /nonexistent/place ] || fail "the dangling link was replaced"
    grep -q "Unable to create compatibility symlink in /tmp for : /var/log/quarn/install/mordival3.log" /tmp/err ||
        fail "no word on the link: $(cat /tmp/err)"

    rm /tmp/mordival3.log
    printf "planted\n" > /tmp/mordival3.log && chown 65534:65534 /tmp/mordival3.log
    "$B" --version > /dev/null 2>/tmp/err || fail "--version failed"
    [ "$(cat /tmp/mordival3.log)" = planted ] || fail "a foreign file was taken over"
    ! grep -q planted /var/log/quarn/install/mordival3.log || fail "a foreign file went into the log"
    grep -q "Unable to backup /tmp/mordival3.log. Skip it" /tmp/err || fail "no word on the backup: $(cat /tmp/err)"
'
inside '
    # --separate-logs, --truncate-log and --debug
    "$B" --version --separate-logs > /dev/null || fail "--version failed"
    logs=(/var/log/quarn/install/mordival3_*.log)
    [ ${#logs[@]} = 1 ] || fail "per-run logs: ${logs[*]}"
    name=$(basename "${logs[0]}")
    [[ $name =~ ^mordival3_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{4}\.log$ ]] || fail "per-run name $name"
    [ "$(readlink /tmp/$name)" = "${logs[0]}" ] || fail "per-run link: $(ls -l /tmp)"

    "$B" --version > /dev/null
    "$B" --version --truncate-log --debug > /dev/null
    log=/var/log/quarn/install/mordival3.log
    [ "$(grep -c "Command line arguments" $log)" = 1 ] || fail "--truncate-log kept the older run"
    grep -q "Debug mode is switched on: All output will be written to the log file." $log || fail "no debug line"
'

# ---- --query-status ---------------------------------------------------------
inside '
    # --query-status answers with and without another installer, exit status 0 both times
    doc="<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><mordival"
    out=$("$B" --enable-xml-output --query-status); rc=$?
    [ $rc = 0 ] || fail "free: exit status $rc"
    [[ $out == "$doc status=\"query_ok\" error_message=\"Quarn Installer is not running.\"><progress>"* ]] ||
        fail "free: $out"
    out=$("$B" --query-status)
    [[ $out == *"Quarn Installer is not running."* ]] || fail "free, text: $out"

    hold_lock
    out=$("$B" --enable-xml-output --query-status 2>/tmp/err); rc=$?
    [ $rc = 0 ] || fail "held: exit status $rc"
    [[ $out == "$doc status=\"query_busy\" error_message=\"Update operation was locked by another update process.\"><progress>"* ]] ||
        fail "held: $out"
    [ ! -s /tmp/err ] || fail "held: stderr $(cat /tmp/err)"
    out=$("$B" --query-status); rc=$?
    [ $rc = 0 ] && [[ $out == *"BUSY: Update operation was locked by another update process."* ]] ||
        fail "held, text ($rc): $out"
    release_lock
'

# ---- Another installer at work ---------------------------------------------
inside '
    # runs that need the lock stop while another installer holds it
    hold_lock
    out=$("$B" --show-releases); rc=$?
    [ $rc = 1 ] && [ "$out" = $'"'"'\nERROR: Installer is busy.'"'"' ] || fail "--show-releases ($rc): $out"
    out=$("$B" --enable-xml-output --show-releases 2>/dev/null); rc=$?
    [ $rc = 0 ] && [[ $out == *"<mordival status=\"error\" error_message=\"Installer is busy.\" />" ]] ||
        fail "XML --show-releases ($rc): $out"
    out=$("$B" --enable-feedback); rc=$?
    [ $rc = 1 ] && [[ $out == *"BUSY: Update operation was locked by another update process."* ]] ||
        fail "--enable-feedback ($rc): $out"
    [ ! -e /var/zorvandel/feedback-enabled ] || fail "a busy run wrote the consent"
    out=$("$B" --service-mode); rc=$?
    [ $rc = 0 ] && [[ $out == *"BUSY: Another instance of Quarn Installer is already running."* ]] ||
        fail "--service-mode ($rc): $out"
    release_lock
'

# ---- Feedback actions -------------------------------------------------------
inside '
    # the feedback actions write their files, start the status server and end the run
    out=$("$B" --enable-feedback); rc=$?
    [ $rc = 0 ] && [ -z "$out" ] || fail "--enable-feedback ($rc): $out"
    [ "$(stat -c %a /var/zorvandel)" = 755 ] || fail "directory mode $(stat -c %a /var/zorvandel)"
    [ "$(stat -c %a /var/zorvandel/feedback-enabled)" = 600 ] && [ ! -s /var/zorvandel/feedback-enabled ] ||
        fail "enabled marker"
    [ ! -e /var/zorvandel/feedback-disabled ] || fail "both markers after --enable-feedback"
    python3 -c "import socket; socket.create_connection((\"127.0.0.1\", 10108), 5).close()" 2>/dev/null ||
        fail "no status server on port 10108"

    out=$("$B" --enable-xml-output --disable-feedback); rc=$?
    [ $rc = 0 ] || fail "--disable-feedback: exit status $rc"
    [ "$out" = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><mordival status=\"ok\" />" ] ||
        fail "XML --disable-feedback: $out"
    [ -e /var/zorvandel/feedback-disabled ] && [ ! -e /var/zorvandel/feedback-enabled ] || fail "markers after --disable-feedback"

    "$B" --set-feedback-product=quarn-web && "$B" --set-feedback-product=brindle ||
        fail "--set-feedback-product failed"
    "$B" --set-feedback-group-id=group-7 || fail "--set-feedback-group-id failed"
    [ "$(od -c /var/zorvandel/feedback-product | head -1)" = "$(printf brindle | od -c | head -1)" ] ||
        fail "product file: $(od -c /var/zorvandel/feedback-product)"
    [ "$(cat /var/zorvandel/feedback-group-id)" = group-7 ] || fail "group file"
    [ "$(stat -c %a /var/zorvandel/feedback-product)" = 644 ] || fail "product file mode"
'
inside '
    # a feedback setting that cannot be written is an error, not a silent success
    rm -rf /var/zorvandel && printf "" > /var/zorvandel
    out=$("$B" --set-feedback-product=brindle); rc=$?
    [ $rc = 1 ] && [[ $out == *"ERROR: "* ]] || fail "unwritable product ($rc): $out"
    out=$("$B" --enable-xml-output --enable-feedback 2>/dev/null); rc=$?
    [ $rc = 0 ] && [[ $out == *"status=\"error\""* ]] || fail "XML unwritable consent ($rc): $out"
'

# ---- Signals, the notification mail, the exported environment -------------
cat > "$work/mail" <<'EOF'
#!/bin/sh
# Stands in for the mail command: records what it got, then keeps the
# installer waiting until the test lets it go.
{
    printf 'subject=%s\nto=%s\n' "$2" "$3"
    printf 'MORDIVAL_VERSION=%s\nHTTP_PROXY=%s\nHTTP_PROXY_AUTH=%s\n' "$MORDIVAL_VERSION" "$HTTP_PROXY" "$HTTP_PROXY_AUTH"
    printf 'body:\n'
    cat
} > /tmp/mail.out
touch /tmp/mail.started
while [ ! -e /tmp/mail.go ]; do sleep 0.05; done
EOF
chmod 755 "$work/mail"
inside '
    # SIGINT during a run is recorded for the checkpoints instead of killing the installer
    set -m
    "$B" --enable-feedback --notify-email=admin@example.com --proxy-host=proxy.example --proxy-port=8080 \
        --proxy-user=agent --proxy-password=pw-secret > /tmp/out 2>&1 &
    pid=$!
    for _ in $(seq 1200); do [ -e /tmp/mail.started ] && break; sleep 0.05; done
    [ -e /tmp/mail.started ] || fail "the mail command was not run"
    kill -INT $pid
    signal_taken $pid INT
    touch /tmp/mail.go
    wait $pid; rc=$?
    [ $rc = 0 ] || fail "exit status $rc after SIGINT: $(cat /tmp/out)"
    grep -qx "subject=The Panel was successfully updated at [^ ]\{1,\}" /tmp/mail.out ||
        fail "mail: $(cat /tmp/mail.out)"
    grep -qx "to=admin@example.com" /tmp/mail.out || fail "mail address"
    grep -qx "MORDIVAL_VERSION=[0-9]*\.[0-9]*\.[0-9]*" /tmp/mail.out || fail "MORDIVAL_VERSION not exported"
    grep -qx "HTTP_PROXY=proxy.example:8080" /tmp/mail.out || fail "proxy not exported"
    grep -qx "HTTP_PROXY_AUTH=agent:pw-secret" /tmp/mail.out || fail "proxy credentials not exported"
    sed -n "/^body:/,\$p" /tmp/mail.out | grep -q "Command line arguments: .*--proxy-password=\*\*\* " ||
        fail "mail body without the masked command line"
    ! sed -n "/^body:/,\$p" /tmp/mail.out | grep -q pw-secret || fail "the password went into the mail body"
    tail -c 22 /tmp/mail.out | cmp -s - <(printf "\n\n---\nQuarn Installer.") ||
        fail "mail ending: $(tail -c 40 /tmp/mail.out | od -c)"
    grep -q "A message was sent to admin@example.com" /var/log/quarn/install/mordival3.log || fail "mail not logged"
' --bind "$work/mail:/usr/bin/mail"

# ---- Errors and modes still to come -----------------------------------------
inside '
    # an unknown option is a user error: exit 1, or 0 with an XML error document
    out=$("$B" --no-such-option 2>/dev/null); rc=$?
    [ $rc = 1 ] && [[ $out == *"ERROR: You specified an unknown option."* ]] || fail "text ($rc): $out"
    out=$("$B" --enable-xml-output --no-such-option 2>/tmp/err); rc=$?
    [ $rc = 0 ] || fail "XML: exit status $rc"
    [[ $out == *"<mordival status=\"error\" error_message=\"You specified an unknown option."*"error_class=\"user\" />" ]] ||
        fail "XML: $out"
    grep -q "^ERROR: You specified an unknown option." /tmp/err || fail "XML: stderr $(cat /tmp/err)"
'
inside '
    # no action asks for the console wizard, which ends with the input
    for args in "" --console-interface; do
        out=$("$B" $args --no-clear </dev/null 2>/dev/null); rc=$?
        [ $rc = 1 ] && [[ $out == *"Welcome to the Quarn Installation and Upgrade Wizard!"* ]] &&
            [[ $out == *"You have just finished your session by pressing Ctrl + D."* ]] ||
            fail "console wizard $args ($rc): $out"
    done
    [ ! -e /var/zorvandel ] || fail "the wizard that was left at once did work"
'

if [ $failures != 0 ]; then
    echo "startup: $failures group(s) failed" >&2
    exit 1
fi
echo "startup: all checks passed"
