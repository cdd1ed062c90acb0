#!/bin/bash
# Password guessers (tests/web_frontend/guessing_clients.py) neither queue out
# root's right password nor slow a logged-in browser, and no host or site
# gets more than its share of checks. Three rows, one after the other:
#   addresses  100 loopback addresses for 60 s;
#   site       300 /64s of one IPv6 /48 and 50 IPv4 addresses for 60 s, over
#              TLS (a password is checked over plain HTTP only from this
#              machine's loopback), root's password hashed as the
#              distribution's passwd hashes it (yescrypt: a check costs
#              0.06-0.5 s);
#   crowd      300 IPv4 addresses with one post in flight each for 30 s;
#              root posts once every one of them has had a check.
# In the other two rows root's password is a SHA-512 hash, a check of a few
# milliseconds: guessers that have not had a check yet rank with root, and
# with yescrypt a hundred or more of them take longer to rank than root may
# wait. The clients count the failed-login pages each address got, the
# installer's log has a line for each wrong password PAM was asked about.
# Last, with PAM unusable, a login is answered 503 and counts against
# nobody. Run under ThreadSanitizer (tests/README.md) this is where the PAM
# conversations of many clients would meet.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"

cat > "$REPLIES" <<J
{"get_current_page": "$XMLHEAD<mordival status=\"ok\"><page id=\"releases\"/></mordival>",
 "get_progress_delta": "$XMLHEAD<mordival status=\"ok\"><products/></mordival>",
 "*": "$XMLHEAD<mordival status=\"ok\"/>"}
J
# A whole /48 on the loopback device, any address of it bindable.
ip -6 route add local fd00:77::/48 dev lo
sysctl -qw net.ipv6.ip_nonlocal_bind=1
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout key.pem -out cert.pem -days 2 \
    -subj /CN=localhost 2> /dev/null
cat key.pem cert.pem > frontend.pem
ulimit -n 4096
start_stub

log=/var/log/quarn/install/mordival3.log
log_bytes() { find /var/log/quarn -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
wrong_logged() { grep -c "DEBUG: pam_authenticate failed" "$log" || true; }

# run_row ROW PORT HOSTS CHECKS CPU [tls]: the row's clients, from HOSTS
# guessing hosts, against the front end on PORT, which is stopped when the row
# ends: a front end left running would go on writing (its refusals'
# summaries) into the next row's share of the log. The guessers were strong
# enough to prove anything when the server checked at least CHECKS wrong
# passwords and took at least CPU percent of a core (attack_strength).
run_row() {
    local row=$1 port=$2 hosts=$3 least_checks=$4 least_cpu=$5
    shift 5
    local scheme=http
    [ "${1:-}" = tls ] && scheme=https
    curl -sk -D h -o /dev/null "$scheme://127.0.0.1:$port/?secret=guessersecret"
    local sid
    sid=$(cookie_of h)
    [ ${#sid} = 32 ] || { fail "$row: no session from the secret: $(cat h)"; stop_frontend "$port"; return; }
    local before_bytes before_wrong
    before_bytes=$(log_bytes)
    before_wrong=$(wrong_logged)
    # Root and the browser are timed in the process above the neighbours, the
    # guessers run in its child at the test's own priority (guessing_clients.py).
    watch_attack "$row" "$port" not dst 127.0.0.1 and not dst 127.0.2.0/24
    "${TIMED[@]}" python3 "$SRC/tests/web_frontend/guessing_clients.py" "$row" "$port" "$sid" "$@" > "$row.out" ||
        failures=$((failures + 1))
    attack_strength "$row" --cpu "$least_cpu"
    cat "$row.out"
    # Every check the clients saw is a line of the log; the log may have
    # more, answered after the clients stopped counting, but no host more
    # than 10.
    local seen logged
    seen=$(sed -n 's/.*password checks: \([0-9]*\) in all.*/\1/p' "$row.out")
    logged=$(( $(wrong_logged) - before_wrong ))
    [ -n "$seen" ] && [ "$logged" -ge "$seen" ] && [ "$logged" -le $((hosts * 10)) ] ||
        fail "$row: the log has $logged wrong passwords, the clients saw ${seen:-no} checks"
    echo "$row: wrong passwords in the log: $logged; the log grew by $(( $(log_bytes) - before_bytes )) bytes"
    [ "$logged" -ge "$least_checks" ] ||
        fail "$row: the guessers were too weak to prove anything: $logged wrong passwords checked, under $least_checks; $(machine_load)"
    stop_frontend "$port"
}

usermod -p "$(openssl passwd -6 'the right one')" root
WEB_SECRET=guessersecret start_frontend 8452
# Beside a machine at load 10: 500 wrong passwords checked and 14% of a core,
# 280 and 64% over TLS, 1,500 and 57% in the crowd.
run_row addresses 8452 100 200 4
echo 'root:the right one' | chpasswd -c YESCRYPT
grep -q '^root:\$y\$' /etc/shadow || fail "root's password is not hashed with yescrypt"
# Each secret is for one login: each row has a front end of its own.
WEB_SECRET=guessersecret start_frontend 8453 "$WORK/frontend.pem"
run_row site 8453 350 100 20 tls
usermod -p "$(openssl passwd -6 'the right one')" root
WEB_SECRET=guessersecret start_frontend 8454
run_row crowd 8454 300 500 20

# PAM unusable: its library cannot be opened by a front end started now.
libpam=$(ldconfig -p | sed -n 's/^[[:space:]]*libpam\.so\.0 (.*x86-64.*) => //p' | head -1)
[ -n "$libpam" ] || libpam=$(ldconfig -p | sed -n 's/^[[:space:]]*libpam\.so\.0 .* => //p' | head -1)
mount --bind /dev/null "$(readlink -f "$libpam")"
start_frontend 8455
for i in 1 2 3 4 5 6 7; do
    curl -s -D h -o body --interface 127.0.2.4 -d 'login_locale=en_US&login=root&password=the+right+one' \
        http://127.0.0.1:8455/
    # More than a host's five: none counted as a wrong password.
    grep -q '^HTTP/1.1 503' h && grep -qi '^Retry-After: [1-9]' h && grep -q 'password check is unavailable' body ||
        fail "PAM unusable, try $i: $(head -1 h) $(cat body)"
done
unavailable=$(grep -c "the password check is unavailable" "$log" || true)
[ "$unavailable" = 1 ] || fail "PAM unusable was logged $unavailable times for 7 tries"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
