#!/usr/bin/python3
"""Visitors that make the web front end refuse them from many addresses.

Usage: refusal_clients.py site PORT SECONDS
       refusal_clients.py addresses PORT SECONDS

site: each request from a fresh address of fd00:77::/48 (spread over 64 of
its /64s; the caller routes the /48 to the loopback device), each a
malformed request answered 400.
addresses: 5,000 loopback addresses 127.1.y.z in turn, each refused again
and again: a malformed request (400) and a Host naming another machine
(421), one after the other.

Runs for SECONDS with two clients at once, at most 2,000 requests a second
in all (more than enough to fill a log, little enough for a small machine
to serve alongside), then prints how many answers of each status it got. Exits 1 when a request got no refusal.
"""
import socket
import sys
import threading
import time

MODE, PORT, SECONDS = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
CLIENTS = 2
RATE = 2000  # requests a second, in all
ADDRESSES = 5000
ROWS = [b"garbage\r\n\r\n", b"GET / HTTP/1.1\r\nHost: attacker.example\r\n\r\n"]

lock = threading.Lock()
statuses = {}
unanswered = []


def source(n):
    """The source address and the front end's address for request n."""
    if MODE == "site":
        return "fd00:77:0:%x::%x:%x" % (n % 64, n // 65536 + 1, n % 65536), "::1", socket.AF_INET6
    k = n % ADDRESSES
    return "127.1.%d.%d" % (k // 250, k % 250 + 1), "127.0.0.1", socket.AF_INET


def refused(n):
    local, server, family = source(n)
    request = ROWS[0] if MODE == "site" else ROWS[(n // ADDRESSES) % 2]
    s = socket.socket(family, socket.SOCK_STREAM)
    s.settimeout(20)
    answer = b""
    try:
        s.bind((local, 0))
        s.connect((server, PORT))
        s.sendall(request)
        s.shutdown(socket.SHUT_WR)
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    except OSError as e:
        answer = ("%s" % e).encode()
    finally:
        s.close()
    return answer.split(b"\r\n", 1)[0].decode(errors="replace")


def client(first, begin, end):
    # Each client one request every CLIENTS / RATE seconds, never faster: a
    # client that fell behind (a busy machine) does not catch up in a burst,
    # which from one site would go over its share of new connections and be
    # closed at the accept.
    n = first
    due = begin
    while time.monotonic() < end:
        ahead = due - time.monotonic()
        if ahead > 0:
            time.sleep(ahead)
        due = max(due, time.monotonic()) + CLIENTS / RATE
        line = refused(n)
        status = line.split(" ")[1] if line.startswith("HTTP/1.1 ") else line
        with lock:
            statuses[status] = statuses.get(status, 0) + 1
            if status not in ("400", "421") and len(unanswered) < 5:
                unanswered.append("%s: %s" % (source(n)[0], line))
        n += CLIENTS


begin = time.monotonic()
threads = [threading.Thread(target=client, args=(i, begin, begin + SECONDS)) for i in range(CLIENTS)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print("%s: %s" % (MODE, ", ".join("%d answered %s" % (v, k) for k, v in sorted(statuses.items()))))
for u in unanswered:
    print("FAIL: " + u, file=sys.stderr)
sys.exit(1 if unanswered else 0)
