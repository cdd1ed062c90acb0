#!/bin/bash
# One address, or twenty, cannot hold the web front end's loop with TLS
# records that make the TLS library work long in one call (tests/
# web_frontend/tls_flood_clients.py), each load for 30 s on a front end of
# its own:
#   - 20 connections of 127.7.7.7 in flight, each sending a ClientHello of
#     131,004 bytes in as many handshake records of one byte (786 KB on the
#     wire), resetting at the server's first byte and coming back at once;
#   - 2 clients of 127.7.7.7 that finish a TLS 1.2 handshake and send 100
#     records of 16 KiB, each holding 4,096 renegotiating ClientHellos;
#   - 9 clients of 127.7.7.7 that finish a TLS 1.3 handshake and send 60,000
#     records of one KeyUpdate each, every one asking for the server's;
#   - 20 connections of 127.7.7.7 in flight, each sending a TLS 1.3
#     ClientHello of 1,181 bytes whose only group is ffdhe8192, with a share
#     of it (which costs the client nothing), resetting at the server's first
#     byte and coming back at once: a server that took the group would make
#     a key of 8,192 bits for each (about 130 ms); ours names none of it and
#     refuses the hello at once.
#   - 20 connections of 127.7.7.7 in flight, each sending a TLS 1.3
#     ClientHello of an x25519 share filling one turn of the loop (64 KiB)
#     with a certificate_authorities of one name of 7,257 RDNs, resetting at
#     the server's first byte and coming back at once: a server that parsed
#     the names would spend about ten x25519 handshakes on each; ours refuses
#     the hello before;
#   - 4 connections of each of 20 addresses (127.7.8.1-20) in flight, each
#     sending the dearest ClientHello every bound of the server lets
#     through (tls_library.h: every list at its bound, about three x25519
#     handshakes of the loop), resetting at the server's first byte and
#     coming back at once;
#   - as many, each sending a ClientHello of 5,428 one-byte key shares of
#     the last of 19,107 groups filling a turn: a server that looked each
#     share's group up in the whole list would spend 55 x25519 handshakes on
#     each in one step; ours refuses the hello before.
# Meanwhile a logged-in browser's summary page from 127.0.0.1, fetched every
# 0.25 s on a new connection, is answered within 1 s every time (2 s beside
# the loads of twenty addresses), and root's right password from 127.7.7.9
# logs in within 2 s (5 s). The server ends
# each connection of the last two loads having sent back at most
# ANSWERS_AT_MOST bytes after the handshake: 409,600 alerts (12.7 MB) or
# 60,000 KeyUpdates (1.6 MB) are not what a client is owed. The renegotiating
# connections are ended at their first record, before a ClientHello of it is
# answered, ENDED_AT_LEAST of them a second.
# A GET sealed as the renegotiating clients seal their records, and one sealed
# after three KeyUpdates as the others do, are answered first: a load the
# server cannot read would prove nothing. (A ClientHello in 131,004 records
# may go unanswered: the server reads a turn of them at a time, and its
# deadline comes first.)
# The front ends, the browser and root's login run above the machine's other
# work, the loads at the test's own priority (TIMED and ATTACKER,
# frontend_support.sh): the test measures the server, not its neighbours.
# Each row says how strong its load was while the browser was timed, from
# the server's side, and fails when it was too weak to prove anything
# (watch_attack, attack_strength).
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"
ANSWERS_AT_MOST=65536
# Debian's python3, whose cryptography seals the records.
FLOODS=(/usr/bin/python3 "$SRC/tests/web_frontend/tls_flood_clients.py")

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"releases\"/></mordival>",
 "get_progress_delta": "$XMLHEAD<mordival status=\"ok\"><products/></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
usermod -p "$(openssl passwd -6 'the right one')" root
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost 2>/dev/null
cat key.pem cert.pem > web.pem

# flood_row [--within S] [--login-within S] [--from NET] PORT SHAPE FLOORS
#           [ARGS...]: tls_flood_clients.py SHAPE with ARGS for 30 s against a
# front end of its own on PORT; from the load's readiness the browser probes
# until its end, each page answered within S seconds (1), and root logs in
# beside it within S seconds (2). FLOORS are attack_strength's, in one word
# ('--cpu 20 --connections 10'): what the load must have reached, from NET
# (127.7.7.7; ss's form, e.g. 127.7.8.0/24), while the browser was timed.
flood_row() {
    local within=1 login_within=2 from=127.7.7.7
    while [ "${1#--}" != "$1" ]; do
        case $1 in
        --within) within=$2 ;;
        --login-within) login_within=$2 ;;
        --from) from=$2 ;;
        *) fail "flood_row: $1?"; return ;;
        esac
        shift 2
    done
    local port=$1 shape=$2 floors=$3
    shift 3
    WEB_SECRET=floodsecret start_frontend "$port" "$WORK/web.pem"
    local sid begin load login
    sid=$(tls_session "$port" floodsecret)
    [ ${#sid} = 32 ] || fail "no session from the secret on $port"
    # Records the server cannot open would be ended at once too: the sealing
    # is shown right on this server first.
    case $shape in
    hellos | dhe | names | dearest | keyshares) ;;
    *) "${FLOODS[@]}" check "$port" || fail "$shape: the records are not sealed as the server reads them" ;;
    esac
    begin=$EPOCHREALTIME
    "${ATTACKER[@]}" "${FLOODS[@]}" "$shape" "$port" 30 "$shape.ready" "$@" > "$shape.out" 2>&1 &
    load=$!
    if ready_within "$shape.ready" 30; then
        echo "$shape: the load was up in $(seconds_since "$begin") s"
        watch_attack "$shape" "$port" dst "$from"
        "${TIMED[@]}" python3 "$SRC/tests/web_frontend/form_posters.py" login "$port" 'the right one' \
            --within "$login_within" > "$shape.login" 2>&1 &
        login=$!
        "${TIMED[@]}" python3 "$SRC/tests/web_frontend/crowd_clients.py" probe "$port" "$sid" \
            "$(seconds_left "$begin" 30)" /summary.html --every 0.25 --within "$within" || failures=$((failures + 1))
        wait $login || failures=$((failures + 1))
        # shellcheck disable=SC2086
        attack_strength "$shape" $floors
        cat "$shape.login"
    else
        fail "$shape: the load did not get going in 30 s; $(machine_load)"
    fi
    wait $load || fail "$shape: the clients failed, or the server answered them too much; $(machine_load)"
    cat "$shape.out"
    stop_frontend "$port"
}

# The floors are well below what the loads reached on a machine at load 20
# (hellos: 20 connections, 95% of a core; renegotiate: 17%; dhe: 11
# connections, 44%) and pinned to four cores beside a CPU hog on each and two
# direct-I/O writers (hellos: 20 connections, 87-94%; renegotiate: 174-184
# connections seen, 10-18%; keyupdates: 413-484 seen of 1,229, 9-18%; dhe:
# 848-1,089 seen, 20-38%). The names row is refused as fast as the dhe row.
# The rows of hellos the server refuses before libssl reads them (names,
# keyshares) also need the refusal itself: at least REFUSED_AT_LEAST
# handshake_failure alerts a second and no ServerHello or HelloRetryRequest
# (tls_flood_clients.py --refused-at-least). Pinned to two cores, names
# had 2,066 alerts a second and keyshares 3,424; without the refusal a
# server answers both with ServerHellos or HelloRetryRequests, and none
# with an alert. The dhe row is refused by libssl itself, as fast: it needs
# the alerts too.
# Since the listener defers the accept and takes its whole queue each pass,
# most of one address's flood of refused hellos is closed at the accept
# (over its site's share) and the rest is refused within a millisecond of
# its ClientHello: a sample sees few of them established. The dhe and names
# rows saw 211-268 different connections on four quiet cores, 124 on two,
# 54-176 beside two suites at once (848-1,089 before, when each waited in
# the listen queue established); their alerts, 1,576-2,248 a second, say
# what the load was.
REFUSED_AT_LEAST=50
flood_row 8471 hellos '--connections 10 --cpu 30'
# A renegotiating client costs the server almost nothing (its first record
# ends it, unread): the front end used 3-17% of a core, 3% beside two suites
# at once while it did its job. So the row's strength is what the server did
# to the load, from the clients' side: the connections it ended before
# answering a ClientHello, a second (4.9 beside two suites, 146 in 30 s;
# 16.6 at load 24; 27-30 pinned to six cores beside a CPU hog on each), each
# after its socket took a record of 4,096 ClientHellos or more (median 63 of
# the 100). A server that answers the renegotiations ends none so (0.0, at
# 40% of a core).
ENDED_AT_LEAST=1
flood_row 8472 renegotiate '--seen 40' --at-most $ANSWERS_AT_MOST --ended-at-least $ENDED_AT_LEAST
flood_row 8473 keyupdates '--seen 100' --at-most $ANSWERS_AT_MOST
flood_row 8474 dhe '--seen 30 --cpu 5' --refused-at-least $REFUSED_AT_LEAST
flood_row 8475 names '--seen 30 --cpu 5' --refused-at-least $REFUSED_AT_LEAST
# Twenty addresses of four connections each, a site each: the dearest hello
# every bound of the server lets through, served, and the hello of 5,428 key
# shares, refused. Pinned to two cores, the dearest row's front end used 75%
# of a core (4,622 connections seen), the keyshares row's 54% (4,605).
FROM_TWENTY=(--within 2 --login-within 5 --from 127.7.8.0/24)
TWENTY=(--source 127.7.8.1 --addresses 20 --clients 4)
flood_row "${FROM_TWENTY[@]}" 8476 dearest '--seen 200 --cpu 20' "${TWENTY[@]}"
flood_row "${FROM_TWENTY[@]}" 8477 keyshares '--seen 200 --cpu 5' "${TWENTY[@]}" --refused-at-least $REFUSED_AT_LEAST

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
