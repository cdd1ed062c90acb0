#!/bin/bash
# One address cannot hold the web front end's loop with TLS records that make
# the TLS library work long in one call (tests/web_frontend/
# tls_flood_clients.py), each load for 30 s on a front end of its own:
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
#     the hello before.
# Meanwhile a logged-in browser's summary page from 127.0.0.1, fetched every
# 0.25 s on a new connection, is answered within 1 s every time, and root's
# right password from 127.7.7.9 logs in within 2 s. The server ends
# each connection of the last two loads having sent back at most
# ANSWERS_AT_MOST bytes after the handshake: 409,600 alerts (12.7 MB) or
# 60,000 KeyUpdates (1.6 MB) are not what a client is owed.
# A GET sealed as the renegotiating clients seal their records, and one sealed
# after three KeyUpdates as the others do, are answered first: a load the
# server cannot read would prove nothing. (A ClientHello in 131,004 records
# may go unanswered: the server reads a turn of them at a time, and its
# deadline comes first.)
# The loads run at a lower priority: an attacker's machine is not the
# server's, and here they share its cores.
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

# flood_row PORT SHAPE [ARGS...]: tls_flood_clients.py SHAPE with ARGS for
# 30 s against a front end of its own on PORT; from the load's readiness the
# browser probes until its end, and root logs in beside it.
flood_row() {
    local port=$1 shape=$2
    shift 2
    WEB_SECRET=floodsecret start_frontend "$port" "$WORK/web.pem"
    local sid begin load login
    sid=$(tls_session "$port" floodsecret)
    [ ${#sid} = 32 ] || fail "no session from the secret on $port"
    # Records the server cannot open would be ended at once too: the sealing
    # is shown right on this server first.
    case $shape in
    hellos | dhe | names) ;;
    *) "${FLOODS[@]}" check "$port" || fail "$shape: the records are not sealed as the server reads them" ;;
    esac
    begin=$EPOCHREALTIME
    nice -n 10 "${FLOODS[@]}" "$shape" "$port" 30 "$shape.ready" "$@" > "$shape.out" 2>&1 &
    load=$!
    if ready_within "$shape.ready" 30; then
        echo "$shape: the load was up in $(seconds_since "$begin") s"
        python3 "$SRC/tests/web_frontend/form_posters.py" login "$port" 'the right one' > "$shape.login" 2>&1 &
        login=$!
        python3 "$SRC/tests/web_frontend/crowd_clients.py" probe "$port" "$sid" "$(seconds_left "$begin" 30)" \
            /summary.html --every 0.25 --within 1 || failures=$((failures + 1))
        wait $login || failures=$((failures + 1))
        cat "$shape.login"
    else
        fail "$shape: the load did not get going in 30 s"
    fi
    wait $load || fail "$shape: the clients failed, or the server answered them too much"
    cat "$shape.out"
    stop_frontend "$port"
}

flood_row 8471 hellos
flood_row 8472 renegotiate --at-most $ANSWERS_AT_MOST
flood_row 8473 keyupdates --at-most $ANSWERS_AT_MOST
flood_row 8474 dhe
flood_row 8475 names

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
