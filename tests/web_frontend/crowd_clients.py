#!/usr/bin/python3
"""A crowd that has spoken and holds the web front end's TLS port, and the
browsers that must still be served beside it.

Usage:
  crowd_clients.py crowd PORT READY_FILE
      800 connections from 100 loopback addresses (127.0.1.1-100), each
      reopened as soon as the server drops it: 400 finish the TLS handshake
      and then say nothing, 400 send only a ClientHello. READY_FILE is
      written once every one of them has got that far; on SIGTERM the
      program prints what became of the connections and ends.
  crowd_clients.py probe PORT SESSION_ID SECONDS [PATH...] [--every S]
                  [--within S] [--source ADDRESS]
      A logged-in browser's style sheet and summary page, and a new
      visitor's login page, each fetched every 2 s (--every) for SECONDS,
      each time on a new connection: each must be answered 200 within 2 s
      (--within). PATHs pick some of the three; a SESSION_ID of "-" is a
      visitor without a session. --source connects from that address
      instead of 127.0.0.1. Prints one line per failure, then for each path
      how many were answered in time, its median, 99th percentile and
      slowest times and its failures by kind; exits 1 when there was a
      failure.

One thread drives the whole crowd over non-blocking sockets, so that 800
connections cost little more than the server's side of their handshakes.
"""
import argparse
import collections
import selectors
import signal
import socket
import ssl
import sys
import threading
import time

ADDRESSES = ["127.0.1.%d" % n for n in range(1, 101)]
CROWD = 800
DEADLINE_SECONDS = 10  # the server's header deadline: an earlier drop is a connection given up


def load_arguments(parser, source):
    """The arguments every load takes: PORT, SECONDS, READY_FILE (written
    once the load is up) and --source ADDRESS (`source`)."""
    parser.add_argument("port", type=int)
    parser.add_argument("seconds", type=float)
    parser.add_argument("ready_file")
    parser.add_argument("--source", default=source)


def client_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def client_hello(context):
    """The bytes of one ClientHello: sent again by every hello-only client,
    which never reads the server's answer."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    obj = context.wrap_bio(incoming, outgoing)
    try:
        obj.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return outgoing.read()


class Connection:
    def __init__(self, slot):
        self.slot = slot
        self.finishes = slot % 2 == 0  # finishes the handshake; otherwise sends a ClientHello only
        self.address = ADDRESSES[slot % len(ADDRESSES)]
        self.sock = None
        self.tls = None
        self.state = None
        self.opened = 0.0


class Crowd:
    def __init__(self, port, ready_file):
        self.port = port
        self.ready_file = ready_file
        self.context = client_context()
        self.hello = client_hello(self.context)
        self.selector = selectors.DefaultSelector()
        self.reached = set()  # slots that got as far as their kind goes
        self.ready = False
        self.retry = []  # (when, connection) after a failed connect
        self.stats = {"opened": 0, "handshakes": 0, "hellos_answered": 0, "given_up": 0, "at_deadline": 0,
                      "answered_408": 0, "connect_errors": 0}
        self.stop = False

    def open(self, c):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.bind((c.address, 0))
            s.connect_ex(("127.0.0.1", self.port))
        except OSError:
            s.close()
            self.stats["connect_errors"] += 1
            self.retry.append((time.monotonic() + 0.2, c))
            return
        c.sock, c.tls, c.state, c.opened = s, None, "connecting", time.monotonic()
        self.stats["opened"] += 1
        self.selector.register(s, selectors.EVENT_WRITE, c)

    def dropped(self, c):
        self.selector.unregister(c.sock)
        c.sock.close()
        if c.state != "connecting":
            self.stats["given_up" if time.monotonic() - c.opened < DEADLINE_SECONDS - 0.5 else "at_deadline"] += 1
        self.open(c)  # at once, as an attacker would

    def flush(self, c):
        data = c.tls[1].read()
        if data:
            c.sock.send(data)  # a client's flight fits the socket's buffer

    def connected(self, c):
        if c.sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR):
            self.stats["connect_errors"] += 1
            self.selector.unregister(c.sock)
            c.sock.close()
            self.retry.append((time.monotonic() + 0.2, c))
            return
        self.selector.modify(c.sock, selectors.EVENT_READ, c)
        if c.finishes:
            incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
            c.tls = (self.context.wrap_bio(incoming, outgoing), outgoing, incoming)
            c.state = "handshake"
            self.step_handshake(c)
        else:
            c.sock.send(self.hello)
            c.state = "hello"

    def step_handshake(self, c):
        try:
            c.tls[0].do_handshake()
        except ssl.SSLWantReadError:
            self.flush(c)
            return
        self.flush(c)
        c.state = "silent"
        self.stats["handshakes"] += 1
        self.reach(c)

    def reach(self, c):
        self.reached.add(c.slot)
        if not self.ready and len(self.reached) == CROWD:
            self.ready = True
            with open(self.ready_file, "w") as f:
                f.write("ready\n")

    def readable(self, c):
        try:
            data = c.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            return self.dropped(c)
        if c.state == "hello":
            if c.slot not in self.reached:
                self.stats["hellos_answered"] += 1
            self.reach(c)
            return
        c.tls[2].write(data)
        try:
            if c.state == "handshake":
                self.step_handshake(c)
            else:
                text = c.tls[0].read(65536)  # session tickets, or the server's 408
                if text.startswith(b"HTTP/1.1 408"):
                    self.stats["answered_408"] += 1
        except (ssl.SSLWantReadError, ssl.SSLZeroReturnError):
            pass
        except (ssl.SSLError, OSError):
            return self.dropped(c)

    def run(self):
        for slot in range(CROWD):
            self.open(Connection(slot))
        while not self.stop:
            for key, _ in self.selector.select(timeout=0.2):
                c = key.data
                if c.state == "connecting":
                    self.connected(c)
                else:
                    self.readable(c)
            if self.retry:
                now = time.monotonic()
                due = [c for when, c in self.retry if when <= now]
                self.retry = [(when, c) for when, c in self.retry if when > now]
                for c in due:
                    self.open(c)
        print("crowd: %s; %d of %d connections reached their state" % (self.stats, len(self.reached), CROWD))


def crowd_main():
    crowd = Crowd(int(sys.argv[2]), sys.argv[3])

    def stop(*_):
        crowd.stop = True

    signal.signal(signal.SIGTERM, stop)
    crowd.run()


# What a probe may fetch: its path, whether a logged-in browser sends its
# cookie, and what the answer must hold.
PROBES = [("/css/style.css", True, b"{"), ("/summary.html", True, b"</html>"), ("/", False, b'name="password"')]


def failure_kind(answer, error):
    """What a fetch that was not answered got instead, in a word."""
    if answer.startswith(b"HTTP/1.1 "):
        return answer[9:12].decode(errors="replace")
    return type(error).__name__ if error else "closed unanswered"


def probe_main():
    parser = argparse.ArgumentParser(prog="crowd_clients.py probe")
    parser.add_argument("port", type=int)
    parser.add_argument("session")
    parser.add_argument("seconds", type=float)
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--every", type=float, default=2.0)
    parser.add_argument("--within", type=float, default=2.0)
    parser.add_argument("--source", default=None)
    args = parser.parse_args(sys.argv[2:])
    probes = [p for p in PROBES if not args.paths or p[0] in args.paths]
    if len(probes) < len(set(args.paths)):
        parser.error("a probe fetches only " + " ".join(p for p, _, _ in PROBES))
    source = (args.source, 0) if args.source else None
    context = client_context()
    failures = []
    kinds = collections.defaultdict(collections.Counter)  # of the failures, by path
    times = {}
    lock = threading.Lock()

    def fetch(path, cookie, expect):
        cookie = cookie and args.session != "-"
        request = "GET %s HTTP/1.1\r\nHost: localhost\r\n%s\r\n" % (path, "Cookie: sessionID=%s\r\n" % args.session if cookie else "")
        begin = time.monotonic()
        answer, error = b"", None
        try:
            with socket.create_connection(("127.0.0.1", args.port), timeout=10, source_address=source) as raw:
                with context.wrap_socket(raw) as s:
                    s.sendall(request.encode())
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        answer += chunk
        except (OSError, ssl.SSLError) as e:
            error = e
        took = time.monotonic() - begin
        failure = kind = None
        if not answer.startswith(b"HTTP/1.1 200") or expect not in answer:
            failure = "%s: %r (%s) after %.2f s" % (path, answer[:60], error, took)
            kind = failure_kind(answer, error)
        elif took > args.within:
            failure, kind = "%s took %.2f s" % (path, took), "late"
        with lock:
            times.setdefault(path, []).append(took)
            if failure:
                failures.append(failure)
                kinds[path][kind] += 1

    def at_intervals(path, cookie, expect):
        end = time.monotonic() + args.seconds
        while time.monotonic() < end:
            begin = time.monotonic()
            fetch(path, cookie, expect)
            time.sleep(max(0.0, begin + args.every - time.monotonic()))

    threads = [threading.Thread(target=at_intervals, args=p) for p in probes]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    for path, _, _ in probes:
        t = sorted(times.get(path, [0]))
        failed = kinds[path]
        print("probe %s: %d of %d answered within %g s; median %.3f s, p99 %.3f s, slowest %.3f s%s"
              % (path, len(t) - sum(failed.values()), len(t), args.within, t[len(t) // 2],
                 t[min(len(t) - 1, len(t) * 99 // 100)], t[-1],
                 "; failed: " + ", ".join("%s x%d" % kind for kind in sorted(failed.items())) if failed else ""))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    {"crowd": crowd_main, "probe": probe_main}[sys.argv[1]]()
