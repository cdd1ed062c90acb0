#!/usr/bin/python3
"""Password guessers on many addresses, the administrator, and a browser
that must not notice them.

Usage: guessing_clients.py PORT SESSION_ID

For 60 s, 100 loopback addresses (127.0.1.1 to 127.0.1.100; the first ten
post three guesses at a time) loop wrong root passwords. Root's right
password, posted from 127.0.2.1 at 10 s, 25 s and 40 s, must log a new
browser in within 5 s each time. No guessing address may get more than 10
password checks: a check is a failed-login page the server answered, and
every other answer must be a 429 or a 503 (counted as refused). Those
pages come after PAM's delay (a median of at least 1 s). Meanwhile
the logged-in browser (from 127.0.0.1: the session given, then the one each
root login made) fetches its progress feed and the style sheet every half
second, each answered within 2 s.

The guessers run in a child process on one event loop, so that timing the
browser and root is not held up by them. Prints one line per failure and
the figures measured; exits 1 when there was a failure.
"""
import asyncio
import multiprocessing
import re
import socket
import sys
import threading
import time

PORT = int(sys.argv[1])
GUESSERS = ["127.0.1.%d" % n for n in range(1, 101)]
ROOT_ADDRESS = "127.0.2.1"
LOAD_SECONDS = 60
ROOT_AT = (10, 25, 40)
failures = []
lock = threading.Lock()


def fail(text):
    with lock:
        failures.append(text)
    print("FAIL: " + text, file=sys.stderr, flush=True)


def form_post(body):
    return (b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


# ---- the guessers (child process)

async def guess_loop(address, n, stop_at, checks, refused, odd, waits):
    request = form_post(b"login_locale=en_US&login=root&password=wrong%d" % n)
    loop = asyncio.get_running_loop()
    while loop.time() < stop_at:
        writer = None
        start = loop.time()
        try:
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setblocking(False)
            s.bind((address, 0))
            await loop.sock_connect(s, ("127.0.0.1", PORT))
            reader, writer = await asyncio.open_connection(sock=s)
            writer.write(request)
            await writer.drain()
            answer = await asyncio.wait_for(reader.read(), timeout=max(1.0, stop_at - loop.time() + 30))
        except (OSError, asyncio.TimeoutError):
            answer = None
        finally:
            if writer is not None:
                writer.close()
        if answer is None:
            await asyncio.sleep(0.1)
        elif answer.startswith(b"HTTP/1.1 429") or answer.startswith(b"HTTP/1.1 503"):
            refused[address] = refused.get(address, 0) + 1
            await asyncio.sleep(0.5)  # the loops stay within a core of a busy machine
        elif b'class="msg-error"' in answer:
            if loop.time() < stop_at:
                checks[address] = checks.get(address, 0) + 1
                waits.append(loop.time() - start)
        else:
            odd.append("%s: %r" % (address, answer[:120]))
            await asyncio.sleep(0.1)


async def all_guessers(started, results):
    loop = asyncio.get_running_loop()
    stop_at = loop.time() + LOAD_SECONDS
    checks, refused, odd, waits = {}, {}, [], []
    tasks = []
    for i, address in enumerate(GUESSERS):
        for n in range(3 if i < 10 else 1):
            tasks.append(asyncio.ensure_future(guess_loop(address, n, stop_at, checks, refused, odd, waits)))
    started.set()
    await asyncio.gather(*tasks)
    waits.sort()
    results.put((checks, refused, odd, waits[len(waits) // 2] if waits else 0.0))


def guessers(started, results):
    asyncio.run(all_guessers(started, results))


# ---- the administrator and the browser (this process)

def exchange(source, request, timeout):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    try:
        s.bind((source, 0))
        s.connect(("127.0.0.1", PORT))
        s.sendall(request)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
    finally:
        s.close()


session = {"id": sys.argv[2]}
root_times = []
probe_times = []


def root_login(at, begin):
    time.sleep(max(0.0, begin + at - time.monotonic()))
    start = time.monotonic()
    try:
        answer = exchange(ROOT_ADDRESS, form_post(b"login_locale=en_US&login=root&password=the+right+one"), 90)
    except OSError as e:
        answer = b"(%s)" % str(e).encode()
    took = time.monotonic() - start
    with lock:
        root_times.append((at, took))
    found = re.search(rb"Set-Cookie: sessionID=([0-9a-f]+)", answer)
    if not answer.startswith(b"HTTP/1.1 200") or b"url=/summary.html" not in answer or not found:
        fail("root's right password at %d s: %r" % (at, answer[:200]))
        return
    with lock:
        session["id"] = found.group(1).decode()
    if took > 5.0:
        fail("root's right password at %d s took %.2f s" % (at, took))


def probe(path):
    with lock:
        before = session["id"]
    start = time.monotonic()
    try:
        answer = exchange("127.0.0.1", ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sessionID=%s\r\n\r\n"
                                        % (path, before)).encode(), 30)
    except OSError as e:
        answer = b"(%s)" % str(e).encode()
    took = time.monotonic() - start
    with lock:
        probe_times.append(took)
        changed = session["id"] != before
    if took > 2.0:
        fail("%s took %.2f s" % (path, took))
    # A root login in between may have logged this session out.
    if not changed and not (answer.startswith(b"HTTP/1.1 200") and b'name="password"' not in answer):
        fail("%s: %r" % (path, answer[:200]))


started = multiprocessing.Event()
results = multiprocessing.Queue()
child = multiprocessing.Process(target=guessers, args=(started, results), daemon=True)
child.start()
if not started.wait(60):
    fail("the guessers did not start")
    sys.exit(1)
begin = time.monotonic()
roots = [threading.Thread(target=root_login, args=(at, begin)) for at in ROOT_AT]
for t in roots:
    t.start()
while time.monotonic() < begin + LOAD_SECONDS:
    probe("/percentage.html")
    probe("/css/style.css")
    time.sleep(0.5)
for t in roots:
    t.join()
checks, refused, odd, wrong_wait = results.get(timeout=120)
child.join(30)

for line in odd[:5]:
    fail("a wrong password was answered: " + line)
most = max(checks.values()) if checks else 0
for address, n in sorted(checks.items()):
    if n > 10:
        fail("%s got %d password checks in %d s" % (address, n, LOAD_SECONDS))
if len(checks) < len(GUESSERS):
    fail("only %d of %d guessing addresses had a password checked" % (len(checks), len(GUESSERS)))
if not refused:
    fail("no guess was ever refused")
# PAM's delay after a wrong password (2 s) is served, held back by the server.
if wrong_wait < 1.0:
    fail("wrong passwords were answered after %.2f s (median): PAM's delay was not served" % wrong_wait)
probe_times.sort()
print("root logged in after %s; password checks: %d in all, at most %d per address, answered after %.2f s "
      "(median); refused: %d; %d browser requests, p50 %.3f s, slowest %.3f s"
      % (", ".join("%.2f s (at %d s)" % (took, at) for at, took in sorted(root_times)), sum(checks.values()),
         most, wrong_wait, sum(refused.values()), len(probe_times),
         probe_times[len(probe_times) // 2] if probe_times else 0, probe_times[-1] if probe_times else 0))
sys.exit(1 if failures else 0)
