#!/bin/bash
# The web front end over HTTP and HTTPS with curl, against the stand-in back
# end on the back end's socket: unknown paths, the assets, the one-time secret
# and the PAM login (through Debian's real PAM stack, with a throw-away root
# password set inside the sandbox), the form token, the icons, the progress
# feed, the size limits and TLS with a self-signed certificate.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"
U=http://127.0.0.1:8447

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"params\"/></mordival>",
 "get_product_icon": {"attr": "prod_id", "values": {
    "known": "$XMLHEAD<mordival status=\"ok\"><icon>aWNv\r\nbiBi\r\neXRlcw==</icon></mordival>",
    "*": "$XMLHEAD<mordival status=\"error\" error_message=\"no such product\"/>"}},
 "get_progress_delta": "$XMLHEAD<mordival status=\"ok\"><products><product id=\"p&quot;1\"><progress status=\"installing\" percentage=\"40\"/></product><product id=\"p2\"><progress status=\"done\" percentage=\"100\"/></product><product id=\"p3\"/><other/></products><console>\"line one\\\\n&lt;/script&gt;&lt;b&gt;\"</console></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
WEB_SECRET=onetimesecretxyz start_frontend 8447

# ---- Only the registered exact paths answer ----------------------------------
for path in /nothing /images /images/ /images/../css/style.css /css/style.css/.. /%2e%2e/etc/passwd \
            //etc/passwd /etc/passwd /summary.html%00 /css/style.css. /CSS/style.css /mordival.conf; do
    code=$(curl -s --path-as-is -o /dev/null -w '%{http_code}' "$U$path")
    [ "$code" = 404 ] || fail "$path answered $code"
done
code=$(curl -s -o /dev/null -w '%{http_code}' -X DELETE "$U/")
[ "$code" = 405 ] || fail "DELETE / answered $code"

# ---- Assets: whole, typed, without a session --------------------------------
curl -s -D h -o body "$U/images/ok.png?anything"
grep -q '^Content-Type: image/png' h || fail "ok.png content type: $(cat h)"
len=$(sed -n 's/^Content-length: \([0-9]*\).*/\1/p' h)
[ "$len" = "$(stat -c %s body)" ] || fail "ok.png length $len for $(stat -c %s body) bytes"
[ "$(head -c 8 body | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "ok.png is no PNG"
curl -s -o body "$U/images/indicator.gif"
[ "$(head -c 6 body)" = GIF89a ] || fail "indicator.gif is no GIF"
curl -s -o body "$U/js/prototype.js"
cmp -s body /usr/share/javascript/prototype/prototype.js || fail "prototype.js is not the system's Prototype"
curl -s -o body "$U/css/style.css"
grep -qi '@import\|font-face\|//fonts' body && fail "the style sheet loads a web font"
for img in $(grep -o '\.\./images/[a-z_/.-]*' body | sort -u); do
    code=$(curl -s -o /dev/null -w '%{http_code}' "$U/css/$img" --path-as-is)
    code2=$(curl -s -o /dev/null -w '%{http_code}' "$U/${img#../}")
    [ "$code2" = 200 ] || fail "the style sheet names ${img#../}, answered $code2"
done
curl -s "$U/js/gui.js" | sed '1i <script>' | sed '$a </script>' > gui.html
[ "$(check_scripts gui.html gui.js)" = 1 ] || fail "gui.js"

# ---- The login page, the one-time secret -------------------------------------
curl -s -D h -o login.html "$U/"
grep -q '^HTTP/1.1 200' h || fail "no session: $(head -1 h)"
grep -q 'name="password"' login.html || fail "no session: no login page"
grep -qi '^Set-Cookie: sessionID=[0-9a-f]\{32\}; HttpOnly; SameSite=Strict' h || fail "login page cookie: $(grep -i cookie h)"
[ "$(check_scripts login.html login)" -ge 1 ] || fail "the login page has no script"
check_collected_scripts
grep -q "value=\"$(id -un)\"" login.html || fail "the login field does not offer $(id -un)"

for wrong in 'secret=' 'secret=onetimesecretxy' 'secret=onetimesecretxyzz' 'secret=ONETIMESECRETXYZ'; do
    curl -s -D h -o page "$U/?$wrong"
    grep -q '^HTTP/1.1 200' h && grep -q 'name="password"' page || fail "$wrong did not show the login page"
done
curl -s -D h -o /dev/null "$U/?secret=onetimesecretxyz"
grep -q '^HTTP/1.1 303' h || fail "secret login: $(head -1 h)"
grep -q '^Location: /cp.html' h || fail "secret login went to $(grep Location h)"
grep -q '; HttpOnly; SameSite=Strict' h || fail "secret login cookie: $(grep -i cookie h)"
grep -qi 'secure' h && fail "plain HTTP cookie is marked Secure"
sid=$(cookie_of h)
[ ${#sid} = 32 ] || fail "session id '$sid'"
curl -s -D h2 -o page "$U/?secret=onetimesecretxyz"
grep -q 'name="password"' page || fail "the secret worked twice"
curl -s -D h -o /dev/null -b "sessionID=$sid" "$U/"
grep -q '^Location: /cp.html' h || fail "logged in, / went to: $(head -3 h)"

# ---- Every POST of a logged-in browser needs the session's form token ----------
for body in '' 'csrf_token=' 'csrf_token=00000000-0000-4000-8000-000000000000' 'x=1'; do
    code=$(curl -s -o page -w '%{http_code}' -b "sessionID=$sid" --data "$body" "$U/")
    [ "$code" = 403 ] || fail "POST '$body' answered $code"
done
grep -q 'You do not have permission to access this document' page || fail "403 text"
curl -s -D h -o /dev/null -b "sessionID=$sid" --data 'x=1' "$U/"
grep -q $'^HTTP/1.1 403 Forbidden\r$' h || fail "the 403 status line: $(head -1 h)"

# ---- Icons: only for a logged-in browser ----------------------------------------
: > "$REQUESTS"
curl -s -o page "$U/get_enabled_product_icon?prod_id=known"
grep -q 'name="password"' page || fail "an icon was served without a session"
grep -q get_product_icon "$REQUESTS" && fail "an icon request without a session reached the back end"
curl -s -D h -o icon -b "sessionID=$sid" "$U/get_enabled_product_icon?prod_id=known"
[ "$(cat icon)" = "icon bytes" ] || fail "known icon: $(od -c icon | head -2)"
grep -q '^Content-length: 10' h || fail "known icon length: $(cat h)"
curl -s -o icon -b "sessionID=$sid" "$U/get_enabled_product_icon?prod_id=unknown"
curl -s -o default "$U/images/icon_default_product.png"
cmp -s icon default || fail "unknown product: not the default icon"
curl -s -D h -o icon -b "sessionID=$sid" "$U/get_disabled_product_icon"
curl -s -o default "$U/images/icon_default_product_disabled.png"
cmp -s icon default || fail "no query: not the disabled default icon"
grep -q "^Content-length: $(stat -c %s default)" h || fail "default icon length"
grep -q 'prod_id=\\"unknown\\" enabled=\\"true\\"' "$REQUESTS" || fail "icon request: $(grep icon "$REQUESTS" | tail -1)"

# ---- Every answer forbids framing and sniffing; pages are not stored ---------------
curl -s -D h -o /dev/null -b "sessionID=$sid" "$U/percentage.html"
for field in 'X-Frame-Options: DENY' 'X-Content-Type-Options: nosniff' 'Cache-Control: .*no-store'; do
    grep -qi "^$field" h || fail "the feed lacks $field: $(cat h)"
done
curl -s -D h -o /dev/null "$U/"
grep -qi '^Cache-Control: no-store' h && grep -qi '^X-Frame-Options: DENY' h || fail "login page header: $(cat h)"

# ---- Without TLS, only names of this machine are served ----------------------------
code=$(curl -s -o page -w '%{http_code}' -H 'Host: attacker.example' "$U/")
[ "$code" = 421 ] || fail "a foreign Host answered $code"
code=$(curl -s -o /dev/null -w '%{http_code}' "http://localhost:8447/css/style.css")
[ "$code" = 200 ] || fail "localhost answered $code"

# ---- Progress feed: JSON whatever the back end's texts ---------------------
curl -s -o feed -b "sessionID=$sid" "$U/percentage.html"
node -e '
    const f = JSON.parse(require("fs").readFileSync("feed", "utf8"));
    const ok = f.length === 2 && f[0].length === 2 && f[0][0].prodId === "p\"1" && f[0][0].percentage === "40" &&
               f[0][1].status === "done" && f[1][0].output === "line one\n</script><b>";
    if (!ok) { console.error(JSON.stringify(f)); process.exit(1); }' || fail "progress feed: $(cat feed)"
# the console text not in quotes, or with a stray quote: still JSON
python3 - "$REPLIES" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
r['get_progress_delta'] = r['get_progress_delta'].replace('"line one\\n&lt;/script&gt;&lt;b&gt;"', 'raw "text\\\\')
json.dump(r, open(sys.argv[1], 'w'))
PY
curl -s -o feed -b "sessionID=$sid" "$U/percentage.html"
node -e 'const f = JSON.parse(require("fs").readFileSync("feed", "utf8")); if (f[1][0].output !== "raw \"text\\\\") process.exit(1)' ||
    fail "unquoted console text: $(cat feed)"
# a failing exchange: an empty array; bad_page: the redirect alone
python3 - "$REPLIES" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
r['get_progress_delta'] = r['*'].replace('status="ok"', 'status="bad_page"')
json.dump(r, open(sys.argv[1], 'w'))
PY
curl -s -D h -o feed -b "sessionID=$sid" "$U/percentage.html"
grep -q '^HTTP/1.1 303' h && [ ! -s feed ] || fail "bad_page feed: $(cat h feed)"
[ "$(grep -c '^HTTP' h)" = 1 ] || fail "two responses: $(cat h)"
python3 - "$REPLIES" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
r['get_progress_delta'] = r['*'].replace('status="ok"', 'status="error"')
json.dump(r, open(sys.argv[1], 'w'))
PY
[ "$(curl -s -b "sessionID=$sid" "$U/percentage.html")" = "[]" ] || fail "failed feed is not []"
curl -s -o feed "$U/percentage.html"
grep -q 'name="password"' feed || fail "the feed answers without a session"

# ---- Password login through PAM --------------------------------------------
usermod -p "$(openssl passwd -6 ' Root pass ')" root
login() {  # login PASSWORD [LOGIN] [LOCALE] [CURL ARGS...]
    local password=$1 user=${2:-root} locale=${3:-en_US}
    shift 3 2>/dev/null || shift $#
    curl -s -D h -o page -c jar "$@" --data-urlencode "login_locale=$locale" --data-urlencode "login=$user" \
        --data-urlencode "password=$password" "$U/"
}
login 'wrong'
grep -q 'class="msg-error"' page || fail "a wrong password did not show the error box"
grep -q 'value="wrong"' page && fail "the typed password was echoed"
login 'Root pass'
grep -q 'class="msg-error"' page || fail "a trimmed password was accepted"
login ' Root pass ' nobody
grep -q 'class="msg-error"' page || fail "another user than the process user logged in"
login 'not it' root de_DE
grep -q 'class="msg-error"' page && fail "a language change showed the error box"
grep -q '<option value="de_DE" selected>' page || fail "the language change did not select German"
grep -q 'not it' page && fail "the password was put back into the page"
curl -s -o page "$U/"
grep -q '<option value="en_US" selected>' page || fail "a failed login switched the process's language"
grep -q set_locale <<< "$(sent_commands)" && fail "a failed login told the back end a language"
login ' Root pass '
grep -q '^HTTP/1.1 200' h && grep -q 'url=/summary.html' page || fail "PAM login: $(head -1 h) $(cat page)"
pamsid=$(cookie_of h)
[ ${#pamsid} = 32 ] || fail "PAM login gave no new session id: $(grep -i cookie h)"
curl -s -D h -o /dev/null -b "sessionID=$pamsid" "$U/"
grep -q '^HTTP/1.1 303' h || fail "the PAM session is not logged in"
grep -q set_locale <<< "$(sent_commands)" || fail "the login did not tell the back end its language: $(sent_commands | tail -5 | tr "\n" " ") $(tail -c 300 "$REQUESTS")"
curl -s -D h -o /dev/null -b "sessionID=$sid" "$U/"
grep -q '^HTTP/1.1 200' h || fail "the earlier session is still logged in after another login"

# PAM checks the account too: an expired one does not log in.
chage -E 1 root
login ' Root pass '
grep -q 'class="msg-error"' page || fail "an expired account logged in"
chage -E -1 root

# Over plain HTTP a password is taken from this machine only.
ip addr add 10.77.0.1/32 dev lo
curl -s -o page --interface 10.77.0.1 --data-urlencode login=root --data-urlencode 'password= Root pass ' \
    http://10.77.0.1:8447/
grep -q 'class="msg-error"' page || fail "a password over plain HTTP from another host was accepted"

# ---- Size limits ---------------------------------------------------------------
code=$(curl -s -o /dev/null -w '%{http_code}' -H "X-Big: $(head -c 20000 /dev/zero | tr '\0' a)" "$U/")
[ "$code" = 431 ] || fail "a 20 KB header answered $code"
head -c 1100000 /dev/zero | tr '\0' a > big
code=$(curl -s -o /dev/null -w '%{http_code}' --data-binary @big "$U/summary.html")
[ "$code" = 413 ] || fail "a 1.1 MB body answered $code"

# ---- TLS ----------------------------------------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost 2>/dev/null
cat key.pem cert.pem > mordival.pem
start_frontend 8448 "$WORK/mordival.pem"
curl -s --cacert cert.pem -o body https://localhost:8448/images/ok.png || fail "HTTPS with the certificate"
curl -s -D h -o /dev/null --cacert cert.pem https://localhost:8448/
grep -q 'SameSite=Strict; Secure' h || fail "HTTPS cookie: $(grep -i cookie h)"
curl -s --cacert cert.pem --tls-max 1.1 -o /dev/null https://localhost:8448/css/style.css 2>/dev/null &&
    fail "TLS 1.1 was accepted"
# TLS 1.2: forward-secret AEAD suites only
for suite in AES128-GCM-SHA256 ECDHE-RSA-AES128-SHA ECDHE-RSA-AES256-SHA384 AES256-SHA; do
    curl -s --cacert cert.pem --tls-max 1.2 --ciphers "$suite" -o /dev/null https://localhost:8448/css/style.css \
        2>/dev/null && fail "TLS 1.2 with $suite was accepted"
done
for suite in ECDHE-RSA-AES128-GCM-SHA256 ECDHE-RSA-CHACHA20-POLY1305; do
    curl -s --cacert cert.pem --tls-max 1.2 --ciphers "$suite" -o /dev/null https://localhost:8448/css/style.css ||
        fail "TLS 1.2 with $suite was refused"
done
code=$(curl -s --cacert cert.pem -o /dev/null -w '%{http_code}' -H 'Host: anything.example' https://localhost:8448/css/style.css)
[ "$code" = 200 ] || fail "under TLS the Host is the certificate's business, answered $code"
code=$(curl -s --cacert cert.pem -o /dev/null -w '%{http_code}' https://localhost:8448/nothing)
[ "$code" = 404 ] || fail "HTTPS /nothing answered $code"
curl -s --cacert cert.pem -D h -o page --data-urlencode login=root --data-urlencode 'password= Root pass ' \
    --resolve localhost:8448:10.77.0.1 https://localhost:8448/
grep -q 'url=/summary.html' page || fail "a password over HTTPS from another host was refused"

# ---- Framing: one valid Host, no transfer coding but chunked, with or without TLS ------
# Raw requests, which curl would tidy up; each row: the request, its status line, and
# another one under TLS where the Host is not checked. A whole URI as the target
# stands for its path, and its authority for the Host.
python3 - <<'PY' > framing || fail "framing requests: $(cat framing)"
import socket, ssl
rows = [
    (b"GET /css/style.css HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n", "HTTP/1.1 400 Bad Request"),
    (b"GET /css/style.css HTTP/1.1\r\nHost: localhost:abc\r\n\r\n", "HTTP/1.1 400 Bad Request"),
    (b"GET /css/style.css HTTP/1.1\r\nHost: localhost:99999\r\n\r\n", "HTTP/1.1 400 Bad Request"),
    (b"POST / HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip\r\n\r\nxyz", "HTTP/1.1 501 Not Implemented"),
    (b"POST / HTTP/1.0\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"),
    (b"GET http://localhost:8447/css/style.css HTTP/1.1\r\nHost: localhost:8447\r\n\r\n", "HTTP/1.1 200 OK"),
    (b"GET http://attacker.example/css/style.css HTTP/1.1\r\nHost: localhost\r\n\r\n",
     "HTTP/1.1 421 Misdirected Request", "HTTP/1.1 200 OK"),
    (b"GET ftp://localhost/css/style.css HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 400 Bad Request"),
]
context = ssl.create_default_context(cafile="cert.pem")
wrong = 0
for port, tls in ((8447, False), (8448, True)):
    for request, status, *tls_status in rows:
        if tls and tls_status:
            status = tls_status[0]
        s = socket.create_connection(("127.0.0.1", port), timeout=30)
        if tls:
            s = context.wrap_socket(s, server_hostname="localhost")
        s.sendall(request)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
        line = answer.split(b"\r\n", 1)[0].decode(errors="replace")
        if line != status:
            print("%s %r: %r, not %s" % ("https" if tls else "http", request.split(b"\r\n\r\n")[0], line, status))
            wrong += 1
raise SystemExit(1 if wrong else 0)
PY

# ---- Refusals reach the log, one line a minute per address and kind ----------------
# Each refusal three times in a row, from an address of its own; the counts
# of the two left out come in a minute, which the kit's own test covers.
ip addr add 10.77.0.2/32 dev lo
python3 - <<'PY' || fail "the refusals for the log were not all answered"
import socket
big = "a" * 20000
rows = [
    b"garbage\r\n\r\n",
    b"GET / HTTP/1.1\r\nHost: attacker.example\r\n\r\n",
    ("GET / HTTP/1.1\r\nHost: localhost\r\nX-Big: %s\r\n\r\n" % big).encode(),
    b"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2000000\r\n\r\n",
    b"POST / HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip\r\n\r\n",
    b"POST / HTTP/1.1\r\nHost: 10.77.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
    b"Content-Length: 25\r\n\r\nlogin=root&password=guess",
]
for request in rows:
    for _ in range(3):
        s = socket.create_connection(("10.77.0.1", 8447), timeout=30, source_address=("10.77.0.2", 0))
        s.sendall(request)
        s.shutdown(socket.SHUT_WR)
        while s.recv(65536):
            pass
        s.close()
PY
for kind in 'answered 400' 'answered 421' 'answered 431' 'answered 413' 'answered 501' 'a password login refused'; do
    n=$(grep -c "Warning: web visitor 10.77.0.2: $kind," /var/log/quarn/install/mordival3.log || true)
    [ "$n" = 1 ] || fail "three refusals '$kind' wrote $n first lines to the log"
done

# An unusable certificate ends the front end with a message.
echo junk > bad.pem
rc=0
"$BIN/tests/web_frontend_server" 8449 "$WORK/bad.pem" > out 2>&1 || rc=$?
[ $rc = 1 ] && grep -q 'cannot add SSL socket' out || fail "bad certificate: status $rc, $(cat out)"
rc=0
"$BIN/tests/web_frontend_server" 8447 > out 2>&1 || rc=$?
[ $rc = 1 ] && grep -q 'cannot open port 8447' out || fail "port taken: status $rc, $(cat out)"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
