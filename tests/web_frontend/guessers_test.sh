#!/bin/bash
# Password checks from many loopback addresses at once: every wrong password
# is answered (the login page with its error, or a refusal while the checks
# are queued or limited), none is let in, and the right password from yet
# another address still logs in. Run under ThreadSanitizer (tests/README.md)
# this is where PAM's conversations of several clients meet.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"releases\"/></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
start_frontend 8453
usermod -p "$(openssl passwd -6 'the right one')" root

python3 - <<'PY' || failures=$((failures + 1))
import socket
import sys
import threading

failures = []
lock = threading.Lock()


def post(source, password):
    body = b"login_locale=en_US&login=root&password=" + password
    request = (b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
    s = socket.create_connection(("127.0.0.1", 8453), timeout=300, source_address=(source, 0))
    s.sendall(request)
    answer = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        answer += chunk
    s.close()
    return answer


def guesser(source):
    for n in range(2):
        try:
            answer = post(source, b"wrong%d" % n)
        except OSError as e:
            answer = repr(e).encode()
        if not (b'class="msg-error"' in answer or answer.startswith((b"HTTP/1.1 429", b"HTTP/1.1 503"))):
            with lock:
                failures.append("%s: a wrong password was answered %r" % (source, answer[:200]))


threads = [threading.Thread(target=guesser, args=("127.0.%d.%d" % (1 + i // 4, 1 + i % 4),)) for i in range(12)]
for t in threads:
    t.start()
for t in threads:
    t.join()
try:
    answer = post("127.0.9.1", b"the+right+one")
except OSError as e:
    answer = repr(e).encode()
if b"url=/summary.html" not in answer or b"Set-Cookie: sessionID=" not in answer:
    failures.append("the right password did not log in: %r" % answer[:300])
for text in failures:
    print("FAIL: " + text, file=sys.stderr)
sys.exit(1 if failures else 0)
PY

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
