#!/usr/bin/python3
"""Clients that try to stall the web front end, and one that must not notice.

Usage: load_clients.py PORT SESSION_ID

For 30 s, while 100 silent connections, 50 slow-loris clients (a header line
now and then) and 6 loops posting wrong root passwords run, a logged-in browser's
requests for a page that asks the back end and for a style sheet are each
answered within 1 s, and its pages carry its own form token while visitors
without a session are given login pages of their own. Before that, a request
line of 20 KiB and a body of
2 MiB, each sent whole before a byte is read, are answered 431 and 413.
Prints one line per failure; exits 1 when there was one.

The stalling clients' threads run at the attackers' priority, the one the
test was started with (ATTACKER_NICE from tests/web_frontend/
frontend_support.sh); the browser's (the main thread) keeps the one the test
gave the process, above it: on Linux a thread's nice value is its own.
"""
import os
import re
import socket
import sys
import threading
import time

PORT = int(sys.argv[1])
SESSION = sys.argv[2]
failures = []
stop = threading.Event()
lock = threading.Lock()
counts = {"silent": 0, "loris": 0, "guesses": 0, "refused_guesses": 0, "visitors": 0}


def fail(text):
    with lock:
        failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def connect(timeout=30):
    s = socket.create_connection(("127.0.0.1", PORT), timeout=timeout)
    return s


def read_all(s):
    data = b""
    while True:
        try:
            chunk = s.recv(65536)
        except (ConnectionResetError, socket.timeout) as e:
            return data, e
        if not chunk:
            return data, None
        data += chunk


# The niceness the test was started with (frontend_support.sh); run by hand,
# ten above this process's own, as the test starts it ten beneath.
ATTACKER_NICE = int(os.environ.get("ATTACKER_NICE", min(os.nice(0) + 10, 19)))


def attacking(loop):
    """`loop` in a thread at the attackers' priority."""
    def run(*args):
        os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), ATTACKER_NICE)
        loop(*args)
    return run


def count(what):
    with lock:
        counts[what] += 1


def silent():
    first = True
    while not stop.is_set():
        try:
            s = connect()
            if first:
                count("silent")
                first = False
            read_all(s)  # until the server gives the connection up
            s.close()
        except OSError:
            time.sleep(0.05)


def loris():
    first = True
    while not stop.is_set():
        try:
            s = connect()
            s.sendall(b"GET /summary.html HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            if first:
                count("loris")
                first = False
            s.settimeout(1)
            while not stop.is_set():
                try:
                    if not s.recv(4096):
                        break
                except socket.timeout:
                    s.sendall(b"X-Slow: a\r\n")
            s.close()
        except OSError:
            time.sleep(0.05)


def guesses(n):
    body = b"login_locale=en_US&login=root&password=wrong" + str(n).encode()
    request = (b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
    while not stop.is_set():
        try:
            s = connect(timeout=120)
            s.sendall(request)
            answer, _ = read_all(s)
            s.close()
            if answer.startswith(b"HTTP/1.1 429"):
                count("refused_guesses")
                time.sleep(0.05)  # keeps the loop from taking a core of a busy machine
            elif b'class="msg-error"' in answer:
                count("guesses")
            elif not stop.is_set():
                fail("a wrong password was answered: %r" % answer[:200])
        except OSError:
            time.sleep(0.05)


def visitor():
    """Asks for the login page without a session, again and again: each
    visit is a new session in the front end."""
    while not stop.is_set():
        try:
            s = connect()
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            read_all(s)
            s.close()
            count("visitors")
            time.sleep(0.01)  # many sessions, not a core of a busy machine
        except OSError:
            time.sleep(0.05)


def token_of(page):
    found = re.search(rb'name="csrf_token" value="([^"]*)"', page)
    return found.group(1) if found else None


def timed_get(path):
    begin = time.monotonic()
    s = connect()
    s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sessionID=%s\r\n\r\n" % (path, SESSION)).encode())
    answer, error = read_all(s)
    s.close()
    took = time.monotonic() - begin
    return answer, error, took


def refusal(request, status):
    s = connect()
    try:
        s.sendall(request)
    except OSError as e:
        fail("%s: the server stopped reading before the request was sent: %s" % (status, e))
        return
    s.shutdown(socket.SHUT_WR)
    answer, error = read_all(s)
    s.close()
    if not answer.startswith(b"HTTP/1.1 " + status.encode()):
        fail("expected %s, got %r (%s)" % (status, answer[:80], error))


refusal(b"GET /" + b"a" * (20 * 1024) + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "431")
refusal(b"POST /summary.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2097152\r\n\r\n" + b"b" * (2 << 20),
        "413")

# The browser's own form token, before anyone else comes.
own_token = token_of(timed_get("/examine.html")[0])
if not own_token:
    fail("the examination page carries no form token")

LOAD_SECONDS = 30
load_began = time.monotonic()
threads = [threading.Thread(target=attacking(silent), daemon=True) for _ in range(100)]
threads += [threading.Thread(target=attacking(loris), daemon=True) for _ in range(50)]
threads += [threading.Thread(target=attacking(guesses), args=(n,), daemon=True) for n in range(6)]
threads += [threading.Thread(target=attacking(visitor), daemon=True) for _ in range(4)]
for t in threads:
    t.start()

# Ready when every stalling client holds its connection and the first wrong
# password has been answered (PAM's delay is being served).
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    with lock:
        ready = counts["silent"] == 100 and counts["loris"] == 50 and counts["guesses"] >= 1
    if ready:
        break
    time.sleep(0.05)
else:
    fail("the load did not build up: %s" % counts)

# Probes until the load has run its time: past the header deadline of the
# first silent and slow clients, while they reconnect.
slowest = 0.0
end = load_began + LOAD_SECONDS
probes = 0
while time.monotonic() < end:
    for path, expect in (("/percentage.html", b"HTTP/1.1 200"), ("/css/style.css", b"HTTP/1.1 200"),
                         ("/images/ok.png", b"HTTP/1.1 200"), ("/examine.html", b"HTTP/1.1 200")):
        answer, error, took = timed_get(path)
        probes += 1
        slowest = max(slowest, took)
        if not answer.startswith(expect):
            fail("%s: %r (%s)" % (path, answer[:80], error))
        if took > 1.0:
            fail("%s took %.2f s under load" % (path, took))
        if path == "/examine.html" and token_of(answer) != own_token:
            fail("the examination page carries another session's form token: %r" % token_of(answer))
    time.sleep(0.2)
stop.set()
print("%d probes, slowest %.3f s; %s" % (probes, slowest, counts))
if counts["refused_guesses"] == 0:
    fail("the wrong-password loops were never refused: %s" % counts)
sys.exit(1 if failures else 0)
