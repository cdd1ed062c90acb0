#!/bin/bash
# Password guessers on 100 loopback addresses for 60 s (tests/web_frontend/
# guessing_clients.py) neither queue out root's right password nor slow a
# logged-in browser, and no address gets more than its share of checks: the
# clients count the failed-login pages each address got, the installer's log
# has a line for each wrong password PAM was asked about. Run under
# ThreadSanitizer (tests/README.md) this is where the PAM conversations of
# many clients would meet.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"releases\"/></mordival>",
 "get_progress_delta": "$XMLHEAD<mordival status=\"ok\"><products/></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
WEB_SECRET=guessersecret start_frontend 8452
usermod -p "$(openssl passwd -6 'the right one')" root
ulimit -n 4096

curl -s -D h -o /dev/null "http://127.0.0.1:8452/?secret=guessersecret"
sid=$(cookie_of h)
[ ${#sid} = 32 ] || fail "no session from the secret: $(cat h)"

log=/var/log/quarn/install/mordival3.log
log_bytes() { find /var/log/quarn -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
before=$(log_bytes)
python3 "$SRC/tests/web_frontend/guessing_clients.py" 8452 "$sid" > clients.out || failures=$((failures + 1))
cat clients.out
# Every check the clients saw is a line of the log; the log may have a few
# more, answered after the clients stopped counting.
seen=$(sed -n 's/.*password checks: \([0-9]*\) in all.*/\1/p' clients.out)
logged=$(grep -c "DEBUG: pam_authenticate failed" "$log" || true)
[ -n "$seen" ] && [ "$logged" -ge "$seen" ] && [ "$logged" -le 1000 ] ||
    fail "the log has $logged wrong passwords, the clients saw ${seen:-no} checks (100 addresses, at most 10 each)"
echo "wrong passwords in the log: $logged; the log grew by $(( $(log_bytes) - before )) bytes"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
