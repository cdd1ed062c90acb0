#!/usr/bin/python3
"""Password guessers on many addresses, the administrator, and a browser
that must not notice them.

Usage: guessing_clients.py ROW PORT SESSION_ID [tls]

The rows (the guessers loop wrong root passwords for the row's time):
  addresses  60 s: 100 loopback addresses (127.0.1.1 to 127.0.1.100; the
             first ten post three guesses at a time); every one of them
             gets a password checked.
  site       60 s: 300 /64s of one IPv6 /48 (fd00:77::/48, routed to the
             loopback device) with three clients each, and 50 IPv4
             addresses (127.0.5.x) with two each; the /48 gets at most 40
             password checks.
  crowd      30 s: 300 IPv4 addresses (127.0.3.x, 127.0.4.x) each keeping
             one wrong post in flight; root posts once every one of them
             has had a password checked (or, on a machine too busy for
             that, 6 s before the end).
Root's right password, posted from an address of its own at the row's times,
must log a new browser in within 5 s each time and is never refused; a
refused try is posted again after a second, so that the time root needed
to get in is measured whatever the server does. No guessing host (an IPv4
address or an IPv6 /64) may get more than 10 password checks: a check is a
failed-login page the server answered, and every other answer must be a 429
or a 503 (counted as refused). When the clients were too slow to send their
post within the server's header deadline (10 s from accepting; a thousand
TLS clients on a busy machine), it is a 408, or, when not a byte of the post
had arrived, a close without an answer: both counted as too slow. The
failed-login pages come after PAM's delay (a median of at least 1 s).
Meanwhile the logged-in browser (from 127.0.0.1: the session given, then the
one each root login made) fetches its progress feed and the style sheet
every half second, each answered within 2 s.

With "tls" every client speaks TLS (a wizard reached from another network
logs in only over TLS). The guessers run in a child process on one event
loop, so that timing the browser and root is not held up by them, and at
the attackers' priority, the one the test was started with (ATTACKER_NICE
from tests/web_frontend/frontend_support.sh), while root and the browser
keep the one the test gave this process, above it. The child
works on at most OPENING of its clients' connections at once from the connect
until the post is out, the rest wait their turn: on a busy machine a process
that takes on a thousand TLS handshakes at once gives each a sliver of its
CPU and finishes none within the server's header deadline, and the row would
measure that collapse instead of the server. How late the child's loop ran
is printed with the figures (a loop seconds late is a starved client, not a
slow server). Prints one line per failure and the figures measured; exits 1
when there was a failure.
"""
import asyncio
import errno
import multiprocessing
import os
import re
import socket
import ssl
import sys
import threading
import time

ROW = sys.argv[1]
PORT = int(sys.argv[2])
TLS = len(sys.argv) > 4 and sys.argv[4] == "tls"


def addresses(prefix, first, count):
    return ["%s%d" % (prefix, n) for n in range(first, first + count)]


if ROW == "addresses":
    # (address, clients): the first ten post three guesses at a time.
    GUESSERS = [(a, 3 if i < 10 else 1) for i, a in enumerate(addresses("127.0.1.", 1, 100))]
    ROOT_ADDRESS, LOAD_SECONDS, ROOT_AT = "127.0.2.1", 60, (10, 25, 40)
    # The loops stay within a core of a busy machine.
    REFUSED_PAUSE = 0.5
    EVERY_ONE_CHECKED, SITE_MOST = True, None
elif ROW == "site":
    GUESSERS = [("fd00:77:0:%x::1" % n, 3) for n in range(1, 301)] + [(a, 2) for a in addresses("127.0.5.", 1, 50)]
    ROOT_ADDRESS, LOAD_SECONDS, ROOT_AT = "127.0.2.2", 60, (10, 25, 40)
    # A thousand TLS clients: each pauses longer after a refusal.
    REFUSED_PAUSE = 3.0
    EVERY_ONE_CHECKED, SITE_MOST = False, 40
elif ROW == "crowd":
    GUESSERS = [(a, 1) for a in addresses("127.0.3.", 1, 250) + addresses("127.0.4.", 1, 50)]
    # Root posts once the crowd has had its first checks (see guessers_test.sh):
    # until then guessers rank with root, and how soon three hundred first
    # checks are done depends on the machine, not on the server's order.
    ROOT_ADDRESS, LOAD_SECONDS, ROOT_AT = "127.0.2.3", 30, (15, 24)
    REFUSED_PAUSE = 0.5
    EVERY_ONE_CHECKED, SITE_MOST = False, None
else:
    sys.exit("unknown row " + ROW)
ROOT_AFTER_FIRST_CHECKS = ROW == "crowd"

HOST_MOST = 10
# The guessers' connections between connect and post at once (see above):
# more than a quiet machine has there at any time.
OPENING = 64
# The server's header deadline: a connection that has not sent a byte of its
# request by then is closed without an answer.
HEADER_SECONDS = 10
failures = []
lock = threading.Lock()


def fail(text):
    with lock:
        failures.append(text)
    print("FAIL: " + text, file=sys.stderr, flush=True)


def site_of(address):
    return "fd00:77::/48" if ":" in address else address


def tls_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def form_post(body):
    return (b"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def server_of(address):
    return ("::1", PORT) if ":" in address else ("127.0.0.1", PORT)


def refused_answer(answer):
    return answer.startswith(b"HTTP/1.1 429") or answer.startswith(b"HTTP/1.1 503")


# ---- the guessers (child process)

async def guess_loop(address, n, start_in, stop_at, counts, odd, waits, unanswered, all_checked, opening):
    request = form_post(b"login_locale=en_US&login=root&password=wrong%d" % n)
    loop = asyncio.get_running_loop()
    await asyncio.sleep(start_in)
    context = tls_context() if TLS else None
    family = socket.AF_INET6 if ":" in address else socket.AF_INET
    while loop.time() < stop_at:
        writer = None
        try:
            async with opening:
                # The server's deadlines run from the connect.
                start = loop.time()
                if start >= stop_at:
                    break
                s = socket.socket(family, socket.SOCK_STREAM)
                s.setblocking(False)
                s.bind((address, 0))
                await loop.sock_connect(s, server_of(address))
                reader, writer = await asyncio.open_connection(
                    sock=s, ssl=context, server_hostname="localhost" if context else None)
                writer.write(request)
                await writer.drain()
            answer = await asyncio.wait_for(reader.read(), timeout=max(1.0, stop_at - loop.time() + 30))
        except (OSError, asyncio.TimeoutError, ssl.SSLError) as e:
            answer = None
            # Why a try got no answer, for the summary: a row that got none
            # at all says so.
            # (An SSLError's errno is the TLS library's reason, not errno's.)
            why = type(e).__name__
            if e.errno and not isinstance(e, ssl.SSLError):
                why += "(%s)" % errno.errorcode.get(e.errno, e.errno)
            unanswered[why] = unanswered.get(why, 0) + 1
        finally:
            if writer is not None:
                writer.close()
        if answer is None:
            await asyncio.sleep(0.1)
        elif refused_answer(answer):
            kind = "503" if answer.startswith(b"HTTP/1.1 503") else "429"
            counts[kind][address] = counts[kind].get(address, 0) + 1
            await asyncio.sleep(REFUSED_PAUSE)
        elif answer.startswith(b"HTTP/1.1 408") or (answer == b"" and loop.time() - start >= HEADER_SECONDS):
            # This process was too slow to send its post in time (a thousand
            # TLS handshakes on a busy machine): counted, not a fault. Sooner,
            # a close without an answer would be one.
            counts["slow"][address] = counts["slow"].get(address, 0) + 1
            await asyncio.sleep(REFUSED_PAUSE)
        elif b'class="msg-error"' in answer:
            if loop.time() < stop_at:
                counts["checks"][address] = counts["checks"].get(address, 0) + 1
                waits.append(loop.time() - start)
                if len(counts["checks"]) == len(GUESSERS):
                    all_checked.set()
        else:
            odd.append("%s: %r" % (address, answer[:120]))
            await asyncio.sleep(0.1)


async def loop_lateness(stop_at, late):
    """How late a tenth of a second's sleep wakes, sampled until stop_at."""
    loop = asyncio.get_running_loop()
    while loop.time() < stop_at:
        before = loop.time()
        await asyncio.sleep(0.1)
        late.append(loop.time() - before - 0.1)


async def all_guessers(started, all_checked, results):
    loop = asyncio.get_running_loop()
    stop_at = loop.time() + LOAD_SECONDS
    counts, odd, waits, unanswered, late = {"checks": {}, "429": {}, "503": {}, "slow": {}}, [], [], {}, []
    opening = asyncio.Semaphore(OPENING)
    tasks = [asyncio.ensure_future(loop_lateness(stop_at, late))]
    # The clients start spread over the first second, as a crowd would.
    clients = [(address, n) for address, count in GUESSERS for n in range(count)]
    for i, (address, n) in enumerate(clients):
        start_in = i / len(clients)
        tasks.append(asyncio.ensure_future(guess_loop(address, n, start_in, stop_at, counts, odd, waits, unanswered,
                                                          all_checked, opening)))
    started.set()
    await asyncio.gather(*tasks)
    waits.sort()
    late.sort()
    results.put((counts, odd, waits[len(waits) // 2] if waits else 0.0, unanswered,
                 (late[len(late) // 2], late[-1]) if late else (0.0, 0.0)))


# The niceness the test was started with (frontend_support.sh); run by hand,
# ten above this process's own, as the test starts it ten beneath.
ATTACKER_NICE = int(os.environ.get("ATTACKER_NICE", min(os.nice(0) + 10, 19)))


def guessers(started, all_checked, results):
    os.setpriority(os.PRIO_PROCESS, 0, ATTACKER_NICE)
    asyncio.run(all_guessers(started, all_checked, results))


# ---- the administrator and the browser (this process)

def exchange(source, request, timeout):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    try:
        s.bind((source, 0))
        s.connect(("127.0.0.1", PORT))
        if TLS:
            s = tls_context().wrap_socket(s, server_hostname="localhost")
        s.sendall(request)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
    finally:
        s.close()


# The browser's session, and root's posts so far and those whose answer was taken in.
session = {"id": sys.argv[3], "posted": 0, "settled": 0}
root_tries = []  # (at, seconds until in or given up, refused tries, the last answer)
probe_times = []


def root_login(at, begin):
    time.sleep(max(0.0, begin + at - time.monotonic()))
    if ROOT_AFTER_FIRST_CHECKS and all_checked.wait(max(0.0, begin + LOAD_SECONDS - 6 - time.monotonic())):
        with lock:
            crowd_checked.setdefault("at", time.monotonic() - begin)
    start = time.monotonic()
    refused = 0
    while True:
        with lock:
            session["posted"] += 1
        try:
            answer = exchange(ROOT_ADDRESS, form_post(b"login_locale=en_US&login=root&password=the+right+one"), 90)
        except OSError as e:
            answer = b"(%s)" % str(e).encode()
        # Refused: posted again, until the guessers have stopped.
        if refused_answer(answer) and time.monotonic() < begin + LOAD_SECONDS:
            refused += 1
            with lock:
                session["settled"] += 1
            time.sleep(1.0)
            continue
        break
    took = time.monotonic() - start
    found = re.search(rb"Set-Cookie: sessionID=([0-9a-f]+)", answer)
    with lock:
        root_tries.append((at, took, refused))
        if found:
            session["id"] = found.group(1).decode()
        session["settled"] += 1
    if not answer.startswith(b"HTTP/1.1 200") or b"url=/summary.html" not in answer or not found:
        fail("root's right password at %d s: %r" % (at, answer[:200]))
        return
    if refused:
        fail("root's right password at %d s was refused %d times" % (at, refused))
    if took > 5.0:
        fail("root's right password at %d s took %.2f s%s"
             % (at, took, "" if not ROOT_AFTER_FIRST_CHECKS or "at" in crowd_checked
                else "; not every guessing address had a check by then"))


def probe(path):
    with lock:
        before = (session["id"], session["posted"], session["settled"])
    start = time.monotonic()
    try:
        answer = exchange("127.0.0.1", ("GET %s HTTP/1.1\r\nHost: localhost\r\nCookie: sessionID=%s\r\n\r\n"
                                        % (path, before[0])).encode(), 30)
    except OSError as e:
        answer = b"(%s)" % str(e).encode()
    took = time.monotonic() - start
    with lock:
        probe_times.append(took)
        # A root login posted in between may have logged this session out.
        changed = (session["id"], session["posted"], session["settled"]) != before or before[1] != before[2]
    if took > 2.0:
        fail("%s took %.2f s" % (path, took))
    if not changed and not (answer.startswith(b"HTTP/1.1 200") and b'name="password"' not in answer):
        fail("%s: %r" % (path, answer[:200]))


started = multiprocessing.Event()
# Every guessing address has had a password checked.
all_checked = multiprocessing.Event()
crowd_checked = {}
results = multiprocessing.Queue()
child = multiprocessing.Process(target=guessers, args=(started, all_checked, results), daemon=True)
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
counts, odd, wrong_wait, unanswered, guessers_late = results.get(timeout=120)
child.join(30)
checks = counts["checks"]

for line in odd[:5]:
    fail("a wrong password was answered: " + line)
most = max(checks.values()) if checks else 0
for address, n in sorted(checks.items()):
    if n > HOST_MOST:
        fail("%s got %d password checks in %d s" % (address, n, LOAD_SECONDS))
sites = {}
for address, n in checks.items():
    sites[site_of(address)] = sites.get(site_of(address), 0) + n
site_most = max(sites.items(), key=lambda item: item[1]) if sites else ("none", 0)
if SITE_MOST is not None and site_most[1] > SITE_MOST:
    fail("%s got %d password checks in %d s" % (site_most[0], site_most[1], LOAD_SECONDS))
if EVERY_ONE_CHECKED and len(checks) < len(GUESSERS):
    fail("only %d of %d guessing addresses had a password checked" % (len(checks), len(GUESSERS)))
if not counts["429"] and not counts["503"]:
    fail("no guess was ever refused")
# PAM's delay after a wrong password (2 s) is served, held back by the server.
if wrong_wait < 1.0:
    fail("wrong passwords were answered after %.2f s (median): PAM's delay was not served" % wrong_wait)
probe_times.sort()
if ROOT_AFTER_FIRST_CHECKS:
    print("%s: %s" % (ROW, "root first posted at %.1f s, every guessing address had had a password checked"
                           % crowd_checked["at"] if "at" in crowd_checked else
                           "root posted at %d s, before every guessing address had had a password checked"
                           % (LOAD_SECONDS - 6)))
print("%s: root logged in after %s; password checks: %d in all, at most %d per host, at most %d per site (%s), "
      "answered after %.2f s (median); refused: %d with 429, %d with 503; too slow (408, or closed unanswered): %d; "
      "no answer: %s; the guessers' loop late by %.2f s (median), %.2f s at most; %d browser requests, "
      "p50 %.3f s, slowest %.3f s"
      % (ROW, ", ".join("%.2f s with %d refused (at %d s)" % (took, refused, at)
                        for at, took, refused in sorted(root_tries)),
         sum(checks.values()), most, site_most[1], site_most[0], wrong_wait, sum(counts["429"].values()),
         sum(counts["503"].values()), sum(counts["slow"].values()),
         ", ".join("%s x%d" % item for item in sorted(unanswered.items())) or "none", guessers_late[0],
         guessers_late[1], len(probe_times),
         probe_times[len(probe_times) // 2] if probe_times else 0,
         probe_times[-1] if probe_times else 0))
sys.exit(1 if failures else 0)
