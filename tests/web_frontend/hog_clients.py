#!/usr/bin/python3
"""One visitor that opens connections without end, and a client on a slow
link that must still be answered beside it.

Usage:
  hog_clients.py hog SHAPE PORT SECONDS READY_FILE
      Opens 2,500 TCP connections a second to PORT for SECONDS and keeps the
      newest 4,000 open, each having sent one byte of a header and no more
      (a connection that sends nothing is held back by the kernel for a
      second before the server sees it); older ones are reset. SHAPE is where they
      come from: "one" (127.0.3.1), "slash48" (256 /64s of fd00:77::/48,
      to [::1]; the /48 must be routed to lo and binding it allowed), or
      "many" (127.0.4.1-100). READY_FILE is written once 2,000 are open; at
      the end it prints how many it opened.
  hog_clients.py hellos PORT SECONDS READY_FILE
      Six processes of one address (127.7.7.7) keep 700 TLS connections in
      flight each for SECONDS: each sends the same ready-made ClientHello,
      waits for the server's first byte, resets and opens again at once.
      READY_FILE is written once every connection has been made (its
      ClientHello sent, or the connection reset by the server at the accept);
      at the end it prints how many the server answered, in all and a second.
  hog_clients.py slow PORT SECONDS
      For SECONDS, one request after another over TLS: the handshake, then
      "GET /css/style.css HTTP/1.1", the rest of the header 1 s later. Each
      must be answered 200. Prints the count; exits 1 when one was not.
"""
import collections
import errno
import multiprocessing
import queue
import resource
import selectors
import socket
import ssl
import struct
import sys
import time

from crowd_clients import client_context, client_hello

RATE = 2500
KEPT = 4000
LINGER_RESET = struct.pack("ii", 1, 0)  # close with a reset: no TIME_WAIT left behind


def sources(shape):
    if shape == "one":
        return socket.AF_INET, ["127.0.3.1"], "127.0.0.1"
    if shape == "many":
        return socket.AF_INET, ["127.0.4.%d" % n for n in range(1, 101)], "127.0.0.1"
    if shape == "slash48":
        return socket.AF_INET6, ["fd00:77:0:%x::1" % n for n in range(256)], "::1"
    raise SystemExit("unknown shape " + shape)


def raise_descriptor_limit(needed):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < needed:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, needed), hard))


def ready(ready_file):
    with open(ready_file, "w") as f:
        f.write("ready\n")


def hog_main():
    shape, port, seconds, ready_file = sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    raise_descriptor_limit(KEPT + 100)
    family, addresses, target = sources(shape)
    kept, opened, errors, is_ready = collections.deque(), 0, 0, False
    fresh = []  # made in the last round: each says its byte once connected
    begin = time.monotonic()
    end = begin + seconds
    while True:
        now = time.monotonic()
        if now >= end:
            break
        due = int((now - begin) * RATE)
        if opened >= due:
            time.sleep(0.001)
            continue
        for s in fresh:
            try:
                s.send(b"G")
            except OSError:
                pass  # not connected yet, or already reset: it stays silent
        fresh = []
        for _ in range(min(due - opened, 100)):
            s = socket.socket(family, socket.SOCK_STREAM)
            s.setblocking(False)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, LINGER_RESET)
            try:
                s.bind((addresses[opened % len(addresses)], 0))
                if s.connect_ex((target, port)) not in (0, errno.EINPROGRESS):
                    raise OSError("connect")
            except OSError:
                s.close()
                errors += 1
            else:
                kept.append(s)
                fresh.append(s)
            opened += 1
            if len(kept) > KEPT:
                kept.popleft().close()
        if not is_ready and len(kept) >= 2000:
            is_ready = True
            ready(ready_file)
    for s in kept:
        s.close()
    print("hog %s: %d connections in %.1f s, %d failed to open" % (shape, opened, seconds, errors))


def connect_resetting(source, port):
    """A connection from `source` to `port` on 127.0.0.1 under way, not
    blocking, that a close resets; OSError when it cannot be opened."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, LINGER_RESET)
    try:
        s.bind((source, 0))
        if s.connect_ex(("127.0.0.1", port)) not in (0, errno.EINPROGRESS):
            raise OSError("connect")
    except OSError:
        s.close()
        raise
    return s


HELLO_SOURCE = "127.7.7.7"
HELLO_PROCESSES = 6
HELLOS_IN_FLIGHT = 700  # in each process


def hello_flood(port, seconds, hello, all_sent, results):
    """One process's connections: each sends the ClientHello, waits for the
    server's first byte, resets and is opened again. Its counts go to
    results, also when it fails."""
    stats = collections.Counter()
    try:
        flood_for(port, seconds, hello, all_sent, stats)
    finally:
        results.put(stats)


def flood_for(port, seconds, hello, all_sent, stats):
    raise_descriptor_limit(HELLOS_IN_FLIGHT + 100)
    selector = selectors.DefaultSelector()
    sent_once = set()  # slots whose ClientHello has gone out
    unopened = list(range(HELLOS_IN_FLIGHT))  # slots to open

    def open_one(slot):
        try:
            s = connect_resetting(HELLO_SOURCE, port)
        except OSError:
            stats["failed_to_open"] += 1
            unopened.append(slot)
            return
        stats["opened"] += 1
        selector.register(s, selectors.EVENT_WRITE, slot)

    def again(s, slot):
        selector.unregister(s)
        s.close()  # a reset
        open_one(slot)

    end = time.monotonic() + seconds
    while time.monotonic() < end:
        retried, unopened[:] = unopened[:], []
        for slot in retried:
            open_one(slot)
        for key, events in selector.select(timeout=0.1):
            s, slot = key.fileobj, key.data
            if events & selectors.EVENT_WRITE:
                error = s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
                # A connection the server reset at the accept (its site over
                # its share of newcomers) was made all the same: the slot is
                # in flight, and comes back at once.
                if error in (0, errno.ECONNRESET) and slot not in sent_once:
                    sent_once.add(slot)
                    if len(sent_once) == HELLOS_IN_FLIGHT:
                        with all_sent.get_lock():
                            all_sent.value += 1
                if error:
                    stats["failed_to_connect"] += 1
                    again(s, slot)
                    continue
                try:
                    s.send(hello)  # fits an empty socket buffer
                except OSError:
                    stats["failed_to_connect"] += 1
                    again(s, slot)
                    continue
                selector.modify(s, selectors.EVENT_READ, slot)
                continue
            try:
                answered = s.recv(1)
            except OSError:
                answered = b""
            stats["answered" if answered else "dropped"] += 1
            again(s, slot)
    for key in list(selector.get_map().values()):
        key.fileobj.close()


def hellos_main():
    port, seconds, ready_file = int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    hello = client_hello(client_context())
    all_sent = multiprocessing.Value("i", 0)  # processes whose every connection has sent its hello
    results = multiprocessing.Queue()
    processes = [multiprocessing.Process(target=hello_flood, args=(port, seconds, hello, all_sent, results))
                 for _ in range(HELLO_PROCESSES)]
    begin = time.monotonic()
    for p in processes:
        p.start()
    while any(p.is_alive() for p in processes):
        if all_sent.value == HELLO_PROCESSES:
            ready(ready_file)
            break
        time.sleep(0.05)
    stats = collections.Counter()
    for _ in processes:
        try:
            stats.update(results.get(timeout=seconds + 60))
        except queue.Empty:
            break  # a process that was killed: its exit code tells
    for p in processes:
        p.join()
    took = time.monotonic() - begin
    failed = sum(p.exitcode != 0 for p in processes)
    print("hellos: %d connections from %s in %.1f s, %d ClientHellos answered (%.0f a second), %d dropped "
          "unanswered; %d failed to open, %d to connect"
          % (stats["opened"], HELLO_SOURCE, took, stats["answered"], stats["answered"] / took, stats["dropped"],
             stats["failed_to_open"], stats["failed_to_connect"]))
    if failed:
        print("FAIL: %d of the %d processes failed" % (failed, HELLO_PROCESSES), file=sys.stderr)
        sys.exit(1)


def slow_main():
    port, seconds = int(sys.argv[2]), float(sys.argv[3])
    context = client_context()
    answered, tries, failures = 0, 0, []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        tries += 1
        answer, error = b"", None
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=10) as raw:
                with context.wrap_socket(raw) as s:
                    s.sendall(b"GET /css/style.css HTTP/1.1\r\n")
                    time.sleep(1)
                    s.sendall(b"Host: localhost\r\n\r\n")
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        answer += chunk
        except (OSError, ssl.SSLError) as e:
            error = e
        if answer.startswith(b"HTTP/1.1 200"):
            answered += 1
        else:
            failures.append("%r (%s)" % (answer[:40], error))
    print("slow link: %d of %d requests answered" % (answered, tries))
    for failure in failures[:3]:
        print("FAIL: slow link: " + failure, file=sys.stderr)
    sys.exit(0 if answered == tries and tries > 0 else 1)


if __name__ == "__main__":
    {"hog": hog_main, "hellos": hellos_main, "slow": slow_main}[sys.argv[1]]()
