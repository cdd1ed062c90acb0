# Helpers of the web front end's shell tests, sourced inside a sandbox:
# a stand-in back end on the back end's socket and the front end itself.
# Expects SRC (source tree) and BIN (build tree).

WORK=$(mktemp -d)
REPLIES=$WORK/replies.json
REQUESTS=$WORK/requests.log
XMLHEAD='<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>'

# Starts the stand-in back end with the replies in $REPLIES; waits until it listens.
start_stub() {
    python3 "$SRC/tests/web_frontend/stub_backend.py" /tmp/mordival_webui_socket "$REPLIES" "$REQUESTS" \
        "$WORK/stub.ready" 2> "$WORK/stub.err" &
    for _ in $(seq 600); do [ -e "$WORK/stub.ready" ] && return 0; sleep 0.05; done
    echo "FAIL: the stand-in back end did not start" >&2
    return 1
}

# start_frontend PORT [CERTIFICATE]: the front end, waited for until it answers.
start_frontend() {
    local port=$1 scheme=http
    [ -n "${2:-}" ] && scheme=https
    "$BIN/tests/web_frontend_server" "$@" > "$WORK/frontend-$port.out" 2>&1 &
    for _ in $(seq 600); do
        curl -sk -o /dev/null "$scheme://127.0.0.1:$port/css/style.css" && return 0
        sleep 0.05
    done
    echo "FAIL: the front end on $port did not start: $(cat "$WORK/frontend-$port.out")" >&2
    return 1
}

# The command names the stand-in back end was sent, one a line.
sent_commands() { python3 -c 'import json,sys; [print(json.loads(l)["command"]) for l in open(sys.argv[1])]' "$REQUESTS" 2>/dev/null; }

# The value of the sessionID cookie in a header dump.
cookie_of() { sed -n 's/^Set-Cookie: sessionID=\([^;]*\);.*/\1/p' "$1" | tr -d '\r'; }

# The value of the csrf_token field of a page.
token_of() { sed -n 's/.*name="csrf_token" value="\([^"]*\)".*/\1/p' "$1" | head -1; }

# Every inline script of a page, checked by node.
check_scripts() {
    local page=$1 what=$2 n=0
    python3 - "$page" "$WORK/scripts" <<'PY'
import re, sys, os
html = open(sys.argv[1], encoding='utf-8', errors='replace').read()
os.makedirs(sys.argv[2], exist_ok=True)
for old in os.listdir(sys.argv[2]):
    os.unlink(os.path.join(sys.argv[2], old))
for i, body in enumerate(re.findall(r'<script[^>]*>(.*?)</script>', html, re.S)):
    if body.strip():
        open(os.path.join(sys.argv[2], '%d.js' % i), 'w').write(body)
PY
    for js in "$WORK"/scripts/*.js; do
        [ -e "$js" ] || continue
        n=$((n + 1))
        node --check "$js" 2> "$WORK/node.err" || fail "$what: an inline script does not parse: $(head -5 "$WORK/node.err")"
    done
    echo $n
}
