# Helpers of the web front end's shell tests: a stand-in back end on the
# back end's socket and the front end itself. A test sources this first:
# outside a sandbox (MORDIVAL_SOURCE_DIR and MORDIVAL_BINARY_DIR set) it runs
# the test again inside one (tests/sandbox.sh) with SRC (source tree) and BIN
# (build tree); inside, it counts failures (fail) for the test's status.

if [ "${1:-}" != --inside ]; then
    [ -x "${MORDIVAL_BINARY_DIR:?}/tests/web_frontend_server" ] || { echo "FAIL: web_frontend_server is not built" >&2; exit 1; }
    SRC=${MORDIVAL_SOURCE_DIR:?} BIN=$MORDIVAL_BINARY_DIR exec bash "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" bash "$0" --inside
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

WORK=$(mktemp -d)
REPLIES=$WORK/replies.json
REQUESTS=$WORK/requests.log
XMLHEAD='<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>'

# Starts the stand-in back end with the replies in $REPLIES; waits until it listens.
start_stub() {
    mkdir -p -m 700 /run/mordival
    python3 "$SRC/tests/web_frontend/stub_backend.py" /run/mordival/webui_socket "$REPLIES" "$REQUESTS" \
        "$WORK/stub.ready" 2> "$WORK/stub.err" &
    for _ in $(seq 600); do [ -e "$WORK/stub.ready" ] && return 0; sleep 0.05; done
    echo "FAIL: the stand-in back end did not start" >&2
    return 1
}

# start_frontend PORT [CERTIFICATE]: the front end, waited for until it answers.
declare -A FRONTEND_PIDS=()
start_frontend() {
    local port=$1 scheme=http
    [ -n "${2:-}" ] && scheme=https
    "$BIN/tests/web_frontend_server" "$@" > "$WORK/frontend-$port.out" 2>&1 &
    FRONTEND_PIDS[$port]=$!
    for _ in $(seq 600); do
        curl -sk -o /dev/null "$scheme://127.0.0.1:$port/css/style.css" && return 0
        sleep 0.05
    done
    echo "FAIL: the front end on $port did not start: $(cat "$WORK/frontend-$port.out")" >&2
    return 1
}

# stop_frontend PORT: ends the front end start_frontend started on PORT and
# waits until it is gone, so that nothing it writes comes later.
stop_frontend() {
    local pid=${FRONTEND_PIDS[$1]:?no front end was started on $1}
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    unset "FRONTEND_PIDS[$1]"
}

# tls_session PORT SECRET: the session a browser takes from the front end's
# secret over TLS.
tls_session() { curl -sk -D - -o /dev/null "https://127.0.0.1:$1/?secret=$2" | cookie_of /dev/stdin; }
# ready_within FILE SECONDS: waits until a load writes FILE.
ready_within() {
    local i
    for ((i = 0; i < $2 * 20; i++)); do [ -e "$1" ] && return 0; sleep 0.05; done
    return 1
}
# seconds_since BEGIN: the seconds since $EPOCHREALTIME was BEGIN.
seconds_since() { awk -v b="$1" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - b }'; }
# seconds_left BEGIN SECONDS: what remains of SECONDS since BEGIN, at least 1.
seconds_left() { awk -v b="$1" -v n="$2" -v e="$EPOCHREALTIME" 'BEGIN { t = b + n - e; printf "%.1f", (t > 1 ? t : 1) }'; }

# The command names the stand-in back end was sent, one a line.
sent_commands() { python3 -c 'import json,sys; [print(json.loads(l)["command"]) for l in open(sys.argv[1])]' "$REQUESTS" 2>/dev/null; }

# The value of the sessionID cookie in a header dump.
cookie_of() { sed -n 's/^Set-Cookie: sessionID=\([^;]*\);.*/\1/p' "$1" | tr -d '\r'; }

# The value of the csrf_token field of a page.
token_of() { sed -n 's/.*name="csrf_token" value="\([^"]*\)".*/\1/p' "$1" | head -1; }

# Keeps a page (argument 2 names it in messages) for check_collected_scripts,
# which parses every inline script of the kept pages with node in one run, as
# `node --check` would; prints how many inline scripts the page has.
check_scripts() {
    local page=$1 what=$2
    mkdir -p "$WORK/pages"
    local n=$(ls "$WORK/pages" | wc -l)
    cp "$page" "$WORK/pages/$n"
    printf '%s' "$what" > "$WORK/pages/$n.name"
    grep -o '<script[^>]*>' "$page" | grep -vc 'src=' || true
}

# keep_page NAME: like check_scripts for a page not fetched yet, the file to
# write it to is left in REPLY. Starts no process, so that a walk can fetch
# its pages with one curl: on a busy machine each process costs more than
# serving a page.
keep_page() {
    [ -d "$WORK/pages" ] || mkdir -p "$WORK/pages"
    local had_nullglob=no
    shopt -q nullglob && had_nullglob=yes
    shopt -s nullglob
    local kept=("$WORK/pages"/*.name)
    [ $had_nullglob = yes ] || shopt -u nullglob
    REPLY=$WORK/pages/${#kept[@]}
    printf '%s' "$1" > "$REPLY.name"
}

check_collected_scripts() {
    [ -d "$WORK/pages" ] || return 0
    node -e '
        const fs = require("fs"), vm = require("vm"), dir = process.argv[1];
        let bad = 0;
        for (const f of fs.readdirSync(dir).filter((f) => !f.endsWith(".name"))) {
            const name = fs.readFileSync(dir + "/" + f + ".name", "utf8");
            const html = fs.readFileSync(dir + "/" + f, "utf8");
            const scripts = [...html.matchAll(/<script([^>]*)>([\s\S]*?)<\/script>/g)].filter((m) => !/src=/.test(m[1]));
            scripts.forEach((m, i) => {
                try { new vm.Script(m[2], { filename: name + " #" + (i + 1) }); }
                catch (e) { bad++; console.error("FAIL: " + name + ": inline script " + (i + 1) + " does not parse: " + e.message); }
            });
        }
        process.exit(bad ? 1 : 0);' "$WORK/pages" || failures=$((failures + 1))
    rm -rf "$WORK/pages"
}
