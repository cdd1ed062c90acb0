#!/usr/bin/python3
"""One visitor that opens connections without end, and a client on a slow
link that must still be answered beside it.

Usage:
  hog_clients.py hog SHAPE PORT SECONDS READY_FILE
      Opens 2,500 TCP connections a second to PORT for SECONDS and keeps the
      newest 4,000 open and silent; older ones are reset. SHAPE is where they
      come from: "one" (127.0.3.1), "slash48" (256 /64s of fd00:77::/48,
      to [::1]; the /48 must be routed to lo and binding it allowed), or
      "many" (127.0.4.1-100). READY_FILE is written once 2,000 are open; at
      the end it prints how many it opened.
  hog_clients.py slow PORT SECONDS
      For SECONDS, one request after another over TLS: the handshake, then
      "GET /css/style.css HTTP/1.1", the rest of the header 1 s later. Each
      must be answered 200. Prints the count; exits 1 when one was not.
"""
import collections
import errno
import resource
import socket
import ssl
import struct
import sys
import time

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


def hog_main():
    shape, port, seconds, ready_file = sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < KEPT + 100:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, KEPT + 100), hard))
    family, addresses, target = sources(shape)
    kept, opened, errors, ready = collections.deque(), 0, 0, False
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
            opened += 1
            if len(kept) > KEPT:
                kept.popleft().close()
        if not ready and len(kept) >= 2000:
            ready = True
            with open(ready_file, "w") as f:
                f.write("ready\n")
    for s in kept:
        s.close()
    print("hog %s: %d connections in %.1f s, %d failed to open" % (shape, opened, seconds, errors))


def slow_main():
    port, seconds = int(sys.argv[2]), float(sys.argv[3])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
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
    {"hog": hog_main, "slow": slow_main}[sys.argv[1]]()
