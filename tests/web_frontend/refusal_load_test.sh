#!/bin/bash
# The installer's log stays small however many addresses a visitor refuses
# from (tests/web_frontend/refusal_clients.py): 30 s of malformed requests,
# each from a fresh address of one IPv6 /48, and 30 s of refusals from 5,000
# IPv4 addresses in turn, each grow the files under /var/log/quarn by at most
# 64 KiB. The /48 is one site: one line, its count to come. The 5,000
# addresses are as many sites: at most 60 lines a minute, the rest summed up
# for the end of the minute.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"

# A whole /48 on the loopback device, any address of it ours to bind.
ip -6 route add local fd00:77::/48 dev lo
sysctl -qw net.ipv6.ip_nonlocal_bind=1

cat > "$REPLIES" <<J
{"*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
start_stub
start_frontend 8453
ulimit -n 4096
LOG=/var/log/quarn/install/mordival3.log

log_bytes() { find /var/log/quarn -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
log_lines() { cat /var/log/quarn/install/* | wc -l; }

# load NAME: 30 s of it; the growth of the log is checked and left in $grown_from.
load() {
    local bytes=$(log_bytes) lines=$(log_lines)
    grown_from=$(wc -c < "$LOG")
    "${ATTACKER[@]}" python3 "$SRC/tests/web_frontend/refusal_clients.py" "$1" 8453 30 ||
        fail "$1: not every request was refused"
    local grown=$(( $(log_bytes) - bytes ))
    echo "$1: the log grew by $grown bytes, $(( $(log_lines) - lines )) lines"
    if [ "$grown" -gt 65536 ]; then
        fail "$1: the log grew by $grown bytes in 30 s; its most frequent lines:"
        tail -c +$((grown_from + 1)) "$LOG" | sed 's/^\[[^]]*\] //; s/[0-9][0-9a-f.:]*/N/g' |
            sort | uniq -c | sort -rn | head -5 >&2
    fi
}

# ---- One /48, a fresh address for each request ---------------------------------------
load site
n=$(tail -c +$((grown_from + 1)) "$LOG" | grep -c 'Warning: web visitor fd00:77::/48: answered 400,' || true)
[ "$n" = 1 ] || fail "the /48 wrote $n first lines of its 400s, not 1"
tail -c +$((grown_from + 1)) "$LOG" | grep 'Warning: web visitor fd00:77:' | grep -v fd00:77::/48 |
    head -3 | sed 's/^/FAIL: an address of the \/48 on its own: /' >&2 || true

# ---- 5,000 addresses -------------------------------------------------------------------
load addresses
n=$(tail -c +$((grown_from + 1)) "$LOG" | grep -c 'Warning: web visitor 127\.1\.' || true)
[ "$n" -ge 30 ] && [ "$n" -le 60 ] || fail "5,000 addresses wrote $n lines in 30 s, not 30 to 60"

# The front end still answers.
curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:8453/css/style.css > code
[ "$(cat code)" = 200 ] || fail "after the loads the style sheet got $(cat code)"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
