#!/bin/bash
# Password guessers on 100 loopback addresses for 60 s (tests/web_frontend/
# guessing_clients.py) neither queue out root's right password nor slow a
# logged-in browser, and no address gets more than its share of checks.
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

python3 "$SRC/tests/web_frontend/guessing_clients.py" 8452 "$sid" || failures=$((failures + 1))

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
