#!/bin/bash
# After the handshake a TLS client gets no answers at length: the web front
# end ends a connection at the 33rd record that comes after the last one
# that brought application data (README, HTTPS). Over TLS 1.3 and over TLS
# 1.2, one connection a run (tests/web_frontend/tls_flood_clients.py quiet,
# whose QUIET_RUNS table says why each run is there), each run followed by a
# GET:
#   - 31 empty application-data records: the GET is answered 200;
#   - 32 empty records: the GET's record is the 33rd, and the connection is
#     ended, nothing sent back (libssl alone would answer it);
#   - 33 empty records: ended, nothing sent back (libssl, left alone, would
#     end it too, but with an alert of its own);
#   - 15 empty records, a warning alert, 15 empty records: answered; 16, the
#     alert, 16: ended, nothing sent back. libssl takes this run whole (the
#     alert starts its count of empty records again).
# No run is all warning alerts: libssl ends any such run at the 5th itself.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"

# The front end alone: a static file's GET needs no back end.
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost 2>/dev/null
cat key.pem cert.pem > web.pem
start_frontend 8475 "$WORK/web.pem"
# Debian's python3, whose cryptography seals the records.
/usr/bin/python3 "$SRC/tests/web_frontend/tls_flood_clients.py" quiet 8475 || fail "a run of records without data did not come out as it must"
stop_frontend 8475

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
