#!/bin/bash
# The web front end under clients that try to stall it (tests/web_frontend/
# load_clients.py): silent connections, slow-loris headers and wrong-password
# loops, while a logged-in browser's requests are each answered within a
# second; oversized requests sent whole before reading get their 431/413.
# Those 30 s of load grow the installer's log by at most 64 KiB.
# Then, over TLS, a crowd that finished its handshakes or sent only a
# ClientHello does not keep a browser out (crowd_clients.py); nor does one
# visitor opening connections without end, from one address or many
# (hog_clients.py).
# Then, 1,100 TLS clients that read the biggest file 1 KiB every 8 s cost
# the front end at most 64 KiB of memory per open connection
# (slow_readers.py).
# Last, one address cannot keep others out over TLS: 1,100 slow readers of
# its own that leave after 9 s and come back at once do not hold the table
# with answers being written, so that a visitor of another address and a
# logged-in browser are answered within 2 s every time (slow_readers.py
# --leave-after); 4,200 ClientHellos of its own in flight, each reset at the
# server's first byte and sent again, do not hold the loop, so that a
# logged-in browser is answered within 1 s every time (hog_clients.py
# hellos); four of its clients posting bodies of 1 MiB of "&" without a
# session do not hold the gate, so that a logged-in browser is answered within
# 1 s every time and root's right password from another address logs in within
# 2 s (form_posters.py); two clients of its own sending one-byte TLS records
# after a request do not hold the loop either (record_clients.py), within 1 s;
# nor do three or six processes of one address sending a byte on each
# connection as soon as it is made and resetting it, 3,000 connects in
# flight each, alone or beside 20 of the dearest ClientHellos the server
# takes (connect_flood.py, tls_flood_clients.py dearest): a logged-in browser
# within 2 s, root's right password from another address within 5 s, and the
# listen queue drops none of them.
# Besides: the product icons and the language need a logged-in browser, and
# a GET cannot change the language.
# The front ends, the browsers, the visitors, root's login and the client on
# a slow link run above the machine's other work, the attacking clients at
# its priority, the test's own (TIMED and ATTACKER, frontend_support.sh): the test
# measures the server, not its neighbours. Each row that times a client says
# how strong its attack was while the client was timed, from the server's
# side (watch_attack, attack_strength), and fails when it was too weak to
# prove anything. Its floors are well below what a healthy run reaches (the
# figures beside each).
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"
U=http://127.0.0.1:8451

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"releases\"/></mordival>",
 "get_progress_delta": "$XMLHEAD<mordival status=\"ok\"><products/></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
WEB_SECRET=loadsecret start_frontend 8451
usermod -p "$(openssl passwd -6 'the right one')" root
ulimit -n 4096

# ---- Without a session nothing reaches the back end --------------------------
: > "$REQUESTS"
for path in '/get_enabled_product_icon?prod_id=quarn' '/get_disabled_product_icon?prod_id=quarn' \
            '/percentage.html' '/summary.html?locale=de_DE'; do
    curl -s -D h -o page "$U$path"
    grep -q 'name="password"' page || fail "$path without a session: $(head -1 h)"
done
[ -s "$REQUESTS" ] && fail "requests without a session reached the back end: $(sent_commands | tr '\n' ' ')"

curl -s -D h -o /dev/null "$U/?secret=loadsecret"
sid=$(cookie_of h)
[ ${#sid} = 32 ] || fail "no session from the secret: $(cat h)"

# ---- A GET cannot switch the language ------------------------------------------
: > "$REQUESTS"
curl -s -o page -b "sessionID=$sid" "$U/percentage.html?locale=de_DE"
curl -s -o page -b "sessionID=$sid" "$U/preferences.html?locale=de_DE"
grep -q set_locale <<< "$(sent_commands)" && fail "a GET with locale= told the back end a language"
curl -s -o login.html "$U/"
grep -q '<option value="en_US" selected>' login.html || fail "a GET with locale= switched the front end's language"

# ---- Load ------------------------------------------------------------------------
log_bytes() { find /var/log/quarn -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
log_before=$(log_bytes)
# The browser's process runs above the neighbours, its attacking threads at
# the attackers' priority (load_clients.py). The silent and slow-loris clients
# hold 150 connections (the browser's come and go; 150 beside a machine at
# load 20).
watch_attack load 8451 dst 127.0.0.1
"${TIMED[@]}" python3 "$SRC/tests/web_frontend/load_clients.py" 8451 "$sid" || failures=$((failures + 1))
attack_strength load --connections 100
grown=$(( $(log_bytes) - log_before ))
echo "the load grew the log by $grown bytes"
if [ "$grown" -gt 65536 ]; then
    fail "the load grew the log by $grown bytes; its most frequent lines:"
    tail -c "$grown" /var/log/quarn/install/mordival3.log | sed 's/^\[[^]]*\] //; s/[0-9][0-9.]*/N/g' |
        sort | uniq -c | sort -rn | head -8 >&2
fi
# What was refused is there all the same: a line for the first of each kind.
for kind in 'answered 429' 'answered 408'; do
    n=$(grep -c "Warning: web visitor 127.0.0.1: $kind," /var/log/quarn/install/mordival3.log || true)
    [ "$n" = 1 ] || fail "the load wrote $n first lines of '$kind' for 127.0.0.1"
done

# ---- A crowd that has spoken, over TLS ------------------------------------------
# 800 connections from 100 addresses that finish the handshake or send only a
# ClientHello and then wait, reopened as they are dropped, fill the table: a
# logged-in browser and a new visitor are still answered within 2 s. (At the
# server's priority beside the other load tests and a build, the crowd's
# process took enough of the cores that 2 of 20 pages came in 2.1-2.2 s.)
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost 2>/dev/null
cat key.pem cert.pem > web.pem
WEB_SECRET=crowdsecret start_frontend 8452 "$WORK/web.pem"
tls_frontend=$!
tls_sid=$(curl -sk -D - -o /dev/null "https://127.0.0.1:8452/?secret=crowdsecret" | cookie_of /dev/stdin)
[ ${#tls_sid} = 32 ] || fail "no session from the secret over TLS"
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_before=$(cpu $tls_frontend) crowd_begin=$EPOCHREALTIME
"${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" crowd 8452 crowd.ready > crowd.out 2>&1 &
crowd=$!
ready_within crowd.ready 60 || fail "the crowd did not build up in 60 s; $(machine_load)"
echo "crowd built up in $(seconds_since "$crowd_begin") s"
watch_attack crowd 8452 dst 127.0.1.0/24
"${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8452 "$tls_sid" 40 || failures=$((failures + 1))
# Its 800 connections (all 800 beside a machine at load 20).
attack_strength crowd --connections 400
ticks=$(getconf CLK_TCK)
echo "CPU over $(awk -v b="$crowd_begin" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - b }') s:" \
     "front end $(( ($(cpu $tls_frontend) - cpu_before) * 100 / ticks ))0 ms, crowd $(( $(cpu $crowd) * 100 / ticks ))0 ms"
kill -TERM $crowd
wait $crowd || true
cat crowd.out

# ---- One visitor opening connections without end, over TLS --------------------
# 2,500 connections a second, the newest 4,000 kept silent, for 15 s from one
# address, from 256 /64s of one /48 and from 100 addresses (hog_clients.py):
# meanwhile a client on a slow link, whose header comes in two pieces 1 s
# apart, is answered every time, and a logged-in browser within 2 s.
ip -6 route add local fd00:77::/48 dev lo
sysctl -qw net.ipv6.ip_nonlocal_bind=1
declare -A hog_from=([one]=127.0.3.1 [slash48]=fd00:77::/48 [many]=127.0.4.0/24)
for shape in one slash48 many; do
    rm -f hog.ready
    cpu_before=$(cpu $tls_frontend) hog_begin=$EPOCHREALTIME
    "${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/hog_clients.py" hog $shape 8452 15 hog.ready > hog.out 2>&1 &
    hog=$!
    ready_within hog.ready 30 ||
        fail "the hog ($shape) did not get 2,000 connections open in 30 s: $(cat hog.out); $(machine_load)"
    watch_attack "hog $shape" 8452 dst "${hog_from[$shape]}"
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8452 "$tls_sid" 12 > probe.out 2>&1 &
    probe=$!
    echo "hog $shape:"
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/hog_clients.py" slow 8452 12 || failures=$((failures + 1))
    wait $probe || failures=$((failures + 1))
    # The kernel holds 1,024 of the hog's connections established (1,024-1,025
    # beside a machine at load 20).
    attack_strength "hog $shape" --connections 500
    cat probe.out
    wait $hog || fail "the hog ($shape) failed"
    cat hog.out
    echo "CPU over $(awk -v b="$hog_begin" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - b }') s:" \
         "front end $(( ($(cpu $tls_frontend) - cpu_before) * 100 / ticks ))0 ms"
done

# ---- Slow readers of the biggest file, over TLS -----------------------------------
# 1,100 clients fetch /js/prototype.js and read 1 KiB of it every 8 s, for 30 s,
# from a front end of their own: its memory grows by at most 64 KiB per open
# connection (about 34 KiB measured; 228 KiB when each connection held its
# own copy of the answer). The table's 1,024 places are full; the rest get 503.
# A sanitizer's shadow memory is no measure of ours: under one the row is left out.
if ldd "$BIN/tests/web_frontend_server" | grep -q 'lib[alt]san'; then
    echo "slow readers: left out, the front end is built with a sanitizer"
else
    start_frontend 8453 "$WORK/web.pem"
    readers_frontend=$!
    "${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/slow_readers.py" 8453 30 --server $readers_frontend ||
        failures=$((failures + 1))
    kill -TERM $readers_frontend
fi

# The rows below each have a front end of their own, whose browser takes a
# session from its secret (tls_session); each load runs for its time from its
# start, and its probes from its readiness (the file named) to that end.

# ---- Answers being written do not hold the table, over TLS ------------------------
# 1,100 clients of one address (127.0.8.2) on a poor link (segments of 536
# bytes, a 2 KiB receive buffer) fetch /js/prototype.js, read 1 KiB of it every
# 8 s, leave after 9 s and come back at once, for 45 s (slow_readers.py): they
# would keep the table's 1,024 places being written to. Meanwhile a visitor of
# another address (127.0.8.9) fetching the style sheet every second on a new
# connection, and a logged-in browser its summary page every 2 s, are answered
# within 2 s every time.
WEB_SECRET=writtensecret start_frontend 8454 "$WORK/web.pem"
written_frontend=$!
written_sid=$(tls_session 8454 writtensecret)
[ ${#written_sid} = 32 ] || fail "no session from the secret on 8454"
written_begin=$EPOCHREALTIME
"${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/slow_readers.py" 8454 45 --source 127.0.8.2 --segment 536 \
    --receive-buffer 2048 --leave-after 9 --ready written.ready > written.out 2>&1 &
written=$!
if ready_within written.ready 30; then
    left=$(seconds_left "$written_begin" 45)
    echo "written answers: the load was up in $(seconds_since "$written_begin") s"
    watch_attack "written answers" 8454 dst 127.0.8.2
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8454 - "$left" /css/style.css --every 1 \
        --source 127.0.8.9 > visitor.out 2>&1 &
    visitor=$!
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8454 "$written_sid" "$left" /summary.html ||
        failures=$((failures + 1))
    wait $visitor || failures=$((failures + 1))
    # The table's 1,024 places (1,024 beside a machine at load 20).
    attack_strength "written answers" --connections 600
    cat visitor.out
else
    fail "the slow readers of 127.0.8.2 did not all have an answer in 30 s; $(machine_load)"
fi
wait $written || fail "the slow readers of 127.0.8.2 failed"
cat written.out
kill -TERM $written_frontend

# ---- One address's ClientHellos do not hold the loop, over TLS ----------------------
# Six processes of one address (127.7.7.7) keep 4,200 connections in flight for
# 30 s, each sending a ClientHello, resetting at the server's first byte and
# coming back at once (hog_clients.py hellos): a logged-in browser's summary
# page, fetched every 0.25 s on a new connection, is answered within 1 s every
# time. At the server's priority on two busy cores the six processes took the
# front end's CPU, the kernel's queue of connections grew past what it could
# accept, and the browser waited in it behind them (median 0.4-0.9 s).
WEB_SECRET=hellosecret start_frontend 8455 "$WORK/web.pem"
hellos_frontend=$!
hellos_sid=$(tls_session 8455 hellosecret)
[ ${#hellos_sid} = 32 ] || fail "no session from the secret on 8455"
hellos_begin=$EPOCHREALTIME
"${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/hog_clients.py" hellos 8455 30 hellos.ready > hellos.out 2>&1 &
hellos=$!
if ready_within hellos.ready 20; then
    echo "hellos: the load was up in $(seconds_since "$hellos_begin") s"
    watch_attack hellos 8455 dst 127.7.7.7
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8455 "$hellos_sid" \
        "$(seconds_left "$hellos_begin" 30)" /summary.html --every 0.25 --within 1 || failures=$((failures + 1))
    # 4,162 connections and 99% of a core beside a machine at load 20; 1,112
    # and 80% pinned to four cores beside a CPU hog on each, two direct-I/O
    # writers and a machine at load 30.
    attack_strength hellos --connections 500 --cpu 30
else
    fail "the hellos of 127.7.7.7 were not all in flight in 20 s; $(machine_load)"
fi
wait $hellos || fail "the hellos of 127.7.7.7 failed"
cat hellos.out
kill -TERM $hellos_frontend

# ---- One address's form posts do not hold the gate, over TLS ------------------------
# Four clients of one address (127.7.7.7) post, again and again for 30 s, a body
# of 1 MiB made only of "&" without a session (form_posters.py flood): a logged-in
# browser's summary page from 127.0.0.1, fetched every 0.25 s on a new connection,
# is answered within 1 s every time, and then root's right password from a third
# address (127.7.7.9) logs in within 2 s.
WEB_SECRET=formsecret start_frontend 8456 "$WORK/web.pem"
form_frontend=$!
form_sid=$(tls_session 8456 formsecret)
[ ${#form_sid} = 32 ] || fail "no session from the secret on 8456"
form_begin=$EPOCHREALTIME
"${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/form_posters.py" flood 8456 30 form.ready > form.out 2>&1 &
form=$!
if ready_within form.ready 20; then
    echo "form posts: the load was up in $(seconds_since "$form_begin") s"
    watch_attack "form posts" 8456 dst 127.7.7.7
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8456 "$form_sid" \
        "$(awk -v l="$(seconds_left "$form_begin" 30)" 'BEGIN { t = l - 4; printf "%.1f", (t > 1 ? t : 1) }')" \
        /summary.html --every 0.25 --within 1 || failures=$((failures + 1))
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/form_posters.py" login 8456 'the right one' ||
        failures=$((failures + 1))
    # 8 connections and 98% of a core beside a machine at load 20; 4 and 43%
    # pinned to four cores beside a CPU hog on each and two direct-I/O writers.
    attack_strength "form posts" --connections 3 --cpu 15
else
    fail "the form posts of 127.7.7.7 were not all sent in 20 s; $(machine_load)"
fi
wait $form || fail "the form posts of 127.7.7.7 failed"
cat form.out
kill -TERM $form_frontend

# ---- One-byte TLS records do not hold the loop -------------------------------------
# Two clients of one address (127.0.9.9) send a request over TLS and then
# application-data records of one byte each, as fast as one process makes
# them, for 30 s: after a 404, and as the body of a post, on a new connection
# each time the server closes one (record_clients.py). A logged-in browser's
# summary page, fetched every 0.25 s on a new connection, is answered within
# 1 s every time.
WEB_SECRET=recordsecret start_frontend 8457 "$WORK/web.pem"
records_frontend=$!
records_sid=$(tls_session 8457 recordsecret)
[ ${#records_sid} = 32 ] || fail "no session from the secret on 8457"
records_begin=$EPOCHREALTIME
"${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/record_clients.py" 8457 30 records.ready > records.out 2>&1 &
records=$!
if ready_within records.ready 20; then
    echo "one-byte records: the load was up in $(seconds_since "$records_begin") s"
    watch_attack "one-byte records" 8457 dst 127.0.9.9
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8457 "$records_sid" \
        "$(seconds_left "$records_begin" 30)" /summary.html --every 0.25 --within 1 || failures=$((failures + 1))
    # 2 connections and 14% of a core beside a machine at load 20; 2 and 11%
    # pinned to four cores beside a CPU hog on each and two direct-I/O writers.
    attack_strength "one-byte records" --connections 2 --cpu 5
else
    fail "the one-byte records of 127.0.9.9 did not get going in 20 s: $(cat records.out); $(machine_load)"
fi
wait $records || fail "the one-byte records of 127.0.9.9 failed"
cat records.out
kill -TERM $records_frontend

# ---- One address's connects do not fill the listen queue, over TLS ----------------
# Processes of one address (127.7.7.7) each keep 3,000 connects in flight for
# 30 s, send one byte of a TLS record on each connection as soon as it is
# made and reset it, and give up a connect still pending after 20 ms
# (connect_flood.py --one-byte): a listener that defers the accept until the
# client has spoken hands such connections to the server all the same, and
# its loop must shed them at the accept. A logged-in browser's summary page,
# fetched every 0.25 s on a new connection, is answered within 2 s every
# time, and then root's right password from another address (127.7.7.9)
# logs in within 5 s. Three rows on one front end: three processes, six,
# and three beside 20 of the dearest ClientHellos the server still takes,
# in flight from the same address (tls_flood_clients.py dearest): the
# cycles are then as long as handshakes make them, and the queue must be
# taken all the same.
#
# The flood's strength and the loop's hold on the queue are counted on the
# server's side while the browser is timed: the connections the kernel
# completed for the listener (TcpPassiveOpens of this namespace) must come
# at twice a site's share (4,352 a second) or more, so that half of them or
# more are shed at the accept, and the listen queue must have dropped none
# (TcpExtListenDrops, which counts its overflows too): a dropped SYN is a
# client waiting a second for its next, and a loop that falls behind the
# flood leaves the queue to overflow whatever the browser's luck.
# Paced to 30,000 connects a second (below), each row dropped none, pinned
# to four cores or to two; so did a front end that takes the queue once a
# cycle, up to the cycle's admissions, and one that closes its shed
# newcomers on the loop's thread: at that pace the rows show shedding, not
# those. A front end that sheds none dropped 31,794-437,251 (unpaced). Only
# unpaced, on four cores, did the others fall behind: the one taking the
# queue once a cycle dropped 530-1,065, the one closing on the loop's thread
# 7,339-171,929 (before the listener deferred the accept); but there the
# floods reach the loop's own limit (README) and the mended one dropped up
# to 12,000 too. Pinned to two cores the attackers' processes are the limit
# (12,500-20,000 a second; 7,100-11,800 beside a CPU hog on each core and
# two direct-I/O writers). Beside another load test whose front end shared
# two of the four cores, the queue overflowed now and then (bursts of
# 855-13,032 in half a second).
passive_opens() { awk '/^Tcp:/ { if (!n) { for (i = 1; i <= NF; i++) if ($i == "PassiveOpens") c = i; n = 1 } else print $c }' /proc/net/snmp; }
listen_drops() { awk '/^TcpExt:/ { if (!n) { for (i = 1; i <= NF; i++) if ($i == "ListenDrops") c = i; n = 1 } else print $c }' /proc/net/netstat; }
WEB_SECRET=connectsecret start_frontend 8458 "$WORK/web.pem"
connect_sid=$(tls_session 8458 connectsecret)
[ ${#connect_sid} = 32 ] || fail "no session from the secret on 8458"

# connect_row NAME PROCESSES RATE LEAST_CPU [COMMAND...]: PROCESSES connect
# floods of 127.7.7.7 on 8458 for 30 s, each beginning at most RATE connects
# a second ("-": as many as it can), with COMMAND beside them (a load of
# the same address for the same 30 s, at the attackers' priority, that writes
# NAME.load.ready once it is going); the browser and root as above. Fails
# when the kernel completed fewer than 4,352 connections a second in the
# timed window, when its listen queue dropped one, or when the front end
# took less than LEAST_CPU percent of a core.
connect_row() {
    local name=$1 processes=$2 pace=$3 least_cpu=$4 least_rate=4352 most_drops=0
    shift 4
    local paced=()
    [ "$pace" = - ] || paced=(--rate "$pace")
    local begin=$EPOCHREALTIME drops_before pids=() i ready=yes
    drops_before=$(listen_drops)
    rm -f "$name".*.ready "$name".*.out
    for i in $(seq "$processes"); do
        "${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/connect_flood.py" 8458 30 "$name.$i.ready" \
            --one-byte --give-up 20 "${paced[@]}" > "$name.$i.out" 2>&1 &
        pids+=($!)
    done
    if [ $# -gt 0 ]; then
        "${ATTACKER[@]}" "$@" > "$name.load.out" 2>&1 &
        pids+=($!)
    fi
    for i in $(seq "$processes") ${1:+load}; do
        ready_within "$name.$i.ready" $(( ${begin%.*} + 20 - ${EPOCHREALTIME%.*} )) || ready=no
    done
    if [ $ready = yes ]; then
        echo "$name: the load was up in $(seconds_since "$begin") s"
        local window_begin=$EPOCHREALTIME window_opens window_drops window rate
        window_opens=$(passive_opens) window_drops=$(listen_drops)
        watch_attack "$name" 8458 dst 127.7.7.7
        "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe 8458 "$connect_sid" \
            "$(awk -v l="$(seconds_left "$begin" 30)" 'BEGIN { t = l - 6; printf "%.1f", (t > 1 ? t : 1) }')" \
            /summary.html --every 0.25 --within 2 || failures=$((failures + 1))
        "${TIMED[@]}" python3 "$SRC/tests/web_frontend/form_posters.py" login 8458 'the right one' --within 5 ||
            failures=$((failures + 1))
        attack_strength "$name" --cpu "$least_cpu"
        window=$(seconds_since "$window_begin") window_opens=$(( $(passive_opens) - window_opens ))
        window_drops=$(( $(listen_drops) - window_drops ))
        rate=$(awk -v n="$window_opens" -v t="$window" 'BEGIN { printf "%d", n / t }')
        echo "$name: the kernel completed $window_opens connections in the $window s timed ($rate a second)" \
             "and dropped $window_drops at the listen queue ($(( $(listen_drops) - drops_before )) since the load began)"
        [ "$rate" -ge "$least_rate" ] ||
            fail "$name: only $rate connections a second reached the server, under $least_rate; $(machine_load)"
        [ "$window_drops" -le "$most_drops" ] ||
            fail "$name: the listen queue dropped $window_drops connections while the browser was timed," \
                 "over $most_drops; $(machine_load)"
    else
        fail "$name: the load of 127.7.7.7 did not get going in 20 s: $(cat "$name".*.out); $(machine_load)"
    fi
    for i in "${pids[@]}"; do wait "$i" || fail "$name: a load of 127.7.7.7 failed"; done
    cat "$name".*.out
}
# The front end took 69-136% of a core in the floods alone, 82-124% beside
# the hellos (35-44% and 82% pinned to two cores beside a CPU hog on each).
# Each row's processes together begin at most 30,000 connects a second:
# unpaced, pinned to four cores of a quiet machine, three made 44,000-47,000
# a second and six 49,859, and the queue dropped none to 12,000 (with the
# front end built with ThreadSanitizer), at what the loop sheds (README).
connect_row "connect flood" 3 10000 15
connect_row "connect flood of six" 6 5000 15
connect_row "connect flood and hellos" 3 10000 30 \
    python3 "$SRC/tests/web_frontend/tls_flood_clients.py" dearest 8458 30 "connect flood and hellos.load.ready" \
    --source 127.7.7.7 --clients 20
# The hellos had their answers all the same, so that each cycle had its
# handshakes: 84-204 ServerHellos a second, 32 with the front end built
# with ThreadSanitizer (44 with the front end closing its shed newcomers on
# the loop's thread, 21 shedding none).
hellos_served=$(sed -n 's/.*a second: \([0-9.]*\) ServerHellos.*/\1/p' "connect flood and hellos.load.out")
awk -v n="${hellos_served:-0}" 'BEGIN { exit !(n >= 25) }' ||
    fail "connect flood and hellos: ${hellos_served:-no} ServerHellos a second, under 25; $(machine_load)"
grep -q "127.7.7.7: its connection closed at the accept" /var/log/quarn/install/mordival3.log ||
    fail "the connections closed at the accept were not in the log"
stop_frontend 8458

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
