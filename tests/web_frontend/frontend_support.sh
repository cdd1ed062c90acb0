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

# ---- Priorities ------------------------------------------------------------------
# A load test measures the server, not the machine's other work: the front end
# and the clients being timed (browsers, visitors, root's login) run above the
# priority of everything else on the machine, the attacking clients at the
# priority the test was started with, as the neighbours do. An attacker
# beneath its neighbours would be starved by them, and a row would pass
# without having loaded the server; one above them would take the server's
# CPU. The tests run as root (tests/sandbox.sh), which may raise a priority.
# Prefix a command with "${TIMED[@]}" or "${ATTACKER[@]}" (arrays, not
# functions, so that $! of a command started in the background is the
# command's own process):
#     "${TIMED[@]}" python3 crowd_clients.py probe ...
#     "${ATTACKER[@]}" python3 hog_clients.py hellos ... &
# Both are relative to the niceness the test was started with: a developer's
# `nice -n 10 ctest` runs the timed processes at 0 and the attackers at 10,
# none of them above his own work. ATTACKER_NICE (the niceness the test was
# started with) is for the clients that are started timed and put their
# attacking threads or processes back at the attackers' priority themselves
# (load_clients.py, guessing_clients.py).
ATTACKER_NICE=$(nice)
export ATTACKER_NICE
TIMED=(nice -n -10)
ATTACKER=(nice -n 0)

# start_frontend PORT [CERTIFICATE]: the front end, above its neighbours'
# priority, waited for until it answers.
declare -A FRONTEND_PIDS=()
start_frontend() {
    local port=$1 scheme=http
    [ -n "${2:-}" ] && scheme=https
    "${TIMED[@]}" "$BIN/tests/web_frontend_server" "$@" > "$WORK/frontend-$port.out" 2>&1 &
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

# ---- How strong an attack was -------------------------------------------------------
# A row that times a browser beside an attack proves something only when the
# attack was strong while the browser was timed. watch_attack starts sampling
# at the start of the timed window, attack_strength ends it at its end:
#
#   watch_attack NAME PORT [FILTER...]
#       Every 0.25 s (every second while there are more than 100) until
#       attack_strength NAME, the connections the kernel
#       has established on the server's side of PORT (its accept queue
#       included) that match ss's FILTER (e.g. `dst 127.7.7.7`, or
#       `dst 127.0.1.0/24`; none: every one), and the bytes they hold unread
#       by the server (their Recv-Q); and the CPU time of the front end
#       start_frontend started on PORT, from /proc/PID/stat.
#   attack_strength NAME [--connections N] [--seen N] [--unread BYTES]
#                   [--cpu PERCENT]
#       Ends NAME's sampling and prints, over the window: the median of the
#       connections sampled, how many different connections the
#       samples saw (a load that opens and closes them churns through many;
#       a sample every 0.25 s sees only some), the median of the bytes
#       unread, the front end's CPU time in percent of one core. Fails (fail)
#       for each
#       figure below its floor, naming the machine's load: the attack was
#       too weak to prove anything. A floor is chosen well below what a
#       healthy run reaches, beside a CPU hog on every core too.
#
# An attack that does not get going in its time fails naming the machine's
# load too (machine_load): never a silent pass.
declare -A ATTACK_WATCHES=()
watch_attack() {
    local name=$1 port=$2
    shift 2
    local pid=${FRONTEND_PIDS[$port]:?no front end was started on $port}
    rm -f "$WORK/$name.unwatch"
    : > "$WORK/$name.samples"
    : > "$WORK/$name.peers"
    # A sample costs the kernel a walk of the machine's whole table of
    # established connections, every network namespace's, and three
    # processes: on a machine at load 20, 84 ms of CPU with no connection to
    # list and 103 ms with 4,000 (so counting instead of listing would save
    # little). So the sampler takes a sample a second while the last one
    # counted more than 100 connections (a median of a large load needs no
    # more), every 0.25 s while it counted fewer (a load that churns through
    # a few short connections is seen by many samples). It runs above the
    # neighbours, as the server does: at the attackers' priority, beside two
    # suites and a third at load 30-40, it took a sample every 0.8 s and saw
    # 54-176 of a load's short connections where it sees 850 and more.
    "${TIMED[@]}" bash -c '
        samples=$1 peers=$2 stop=$3 port=$4
        shift 4
        while [ ! -e "$stop" ]; do
            n=$(ss -Htn state established "( sport = :$port )" "$@" |
                awk -v peers="$peers" -v samples="$samples" \
                    "{ n++; q += \$1; print \$4 >> peers } END { print n + 0, q + 0 >> samples; print n + 0 }")
            if [ "$n" -gt 100 ]; then sleep 1; else sleep 0.25; fi
        done' watch "$WORK/$name.samples" "$WORK/$name.peers" "$WORK/$name.unwatch" "$port" "$@" &
    ATTACK_WATCHES[$name]="$! $pid $(cpu_ticks "$pid") $EPOCHREALTIME"
}
attack_strength() {
    local name=$1
    shift
    local watch pid ticks_before begin
    read -r watch pid ticks_before begin <<< "${ATTACK_WATCHES[$name]:?$name is not watched}"
    unset "ATTACK_WATCHES[$name]"
    local ticks ends=$EPOCHREALTIME
    ticks=$(cpu_ticks "$pid")
    : > "$WORK/$name.unwatch"
    wait "$watch" 2> /dev/null || true
    local least_connections='' least_seen='' least_unread='' least_cpu=''
    while [ $# -gt 0 ]; do
        case $1 in
        --connections) least_connections=$2 ;;
        --seen) least_seen=$2 ;;
        --unread) least_unread=$2 ;;
        --cpu) least_cpu=$2 ;;
        *) fail "attack_strength: $1?"; return ;;
        esac
        shift 2
    done
    local connections unread
    # shellcheck disable=SC2207
    connections=($(cut -d' ' -f1 "$WORK/$name.samples" | sort -n))
    # shellcheck disable=SC2207
    unread=($(cut -d' ' -f2 "$WORK/$name.samples" | sort -n))
    local samples=${#connections[@]} seen seconds cpu
    seen=$(sort -u "$WORK/$name.peers" | wc -l)
    seconds=$(awk -v b="$begin" -v e="$ends" 'BEGIN { printf "%.1f", e - b }')
    cpu=$(awk -v t=$((ticks - ticks_before)) -v hz="$CLOCK_TICKS" -v b="$begin" -v e="$ends" \
        'BEGIN { printf "%.0f", (e > b && t > 0 ? t / hz / (e - b) * 100 : 0) }')
    local median=${connections[samples / 2]:-0} queued=${unread[samples / 2]:-0}
    echo "$name: over the $seconds s timed, $median connections established (median of $samples samples)," \
        "$seen different ones seen, $queued bytes unread by the server (median); the front end" \
        "used $cpu% of a core"
    local weak=''
    [ "$samples" -gt 0 ] || weak+="; no sample of its connections was taken"
    [ -z "$least_connections" ] || [ "$median" -ge "$least_connections" ] ||
        weak+="; $median connections, under $least_connections"
    [ -z "$least_seen" ] || [ "$seen" -ge "$least_seen" ] || weak+="; $seen different connections, under $least_seen"
    [ -z "$least_unread" ] || [ "$queued" -ge "$least_unread" ] || weak+="; $queued bytes unread, under $least_unread"
    [ -z "$least_cpu" ] || [ "$cpu" -ge "$least_cpu" ] || weak+="; the front end's $cpu% of a core, under $least_cpu%"
    [ -z "$weak" ] || fail "$name: the attack was too weak to prove anything (${weak#; }); $(machine_load)"
}
CLOCK_TICKS=$(getconf CLK_TCK)
# cpu_ticks PID: the CPU time of a process, all its threads, in clock ticks.
cpu_ticks() {
    local stat
    # A front end that is gone has no more: 0.
    read -r stat 2> /dev/null < "/proc/$1/stat" || { echo 0; return; }
    # shellcheck disable=SC2086
    set -- ${stat##*) }
    echo $(( ${12} + ${13} ))
}
# machine_load: what else the machine was doing, for a failure's message.
machine_load() {
    local one five fifteen tasks _
    read -r one five fifteen tasks _ < /proc/loadavg
    echo "the machine's load: $one $five $fifteen (1, 5, 15 min), $tasks tasks running/in all, $(nproc) CPUs"
}

# tls_session PORT SECRET: the session a browser takes from the front end's
# secret over TLS.
tls_session() { curl -sk -D - -o /dev/null "https://127.0.0.1:$1/?secret=$2" | cookie_of /dev/stdin; }
# ready_within FILE SECONDS: waits until a load writes FILE, at most SECONDS
# by the clock (on a busy machine a count of sleeps lasts longer).
ready_within() {
    local end=$(( ${EPOCHREALTIME/./} + $2 * 1000000 ))
    until [ -e "$1" ]; do
        [ "${EPOCHREALTIME/./}" -lt $end ] || return 1
        sleep 0.05
    done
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
