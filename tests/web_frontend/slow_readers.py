#!/usr/bin/python3
"""Slow readers of the web front end's biggest file, and the memory they cost it.

Usage: slow_readers.py PORT SECONDS [--server PID] [--source ADDRESS]
                       [--segment BYTES] [--receive-buffer BYTES]
                       [--leave-after SECONDS] [--ready FILE]
    For SECONDS, 1,100 TLS clients from 100 loopback addresses (127.0.4.1-100;
    --source: all from that one) ask for /js/prototype.js, then each reads
    1 KiB of the answer every 8 s; a client that the server closes or answers
    503 opens again a second later. The table has 1,024 places: the rest are
    told to come back. Their link has segments of 1,460 bytes and a 4 KiB
    receive buffer (--segment, --receive-buffer). With --leave-after a client
    closes its connection that many seconds after opening it, and opens
    another at once. --ready FILE is written once every client has had its
    first answer: the file, a 503 or a close. Prints what became of the
    clients.
    --server PID: meanwhile the server's resident memory (VmRSS, VmHWM) and
    its open descriptors are sampled. Prints the memory before and at its
    peak and the growth per connection open at once; exits 1 when that is
    above 64 KiB, or when too few clients were served the file for the
    figure to mean anything.

One thread drives every client over non-blocking sockets.
"""
import argparse
import os
import selectors
import socket
import ssl
import sys
import time

from crowd_clients import client_context

ADDRESSES = ["127.0.4.%d" % n for n in range(1, 101)]
CLIENTS = 1100
READ_BYTES = 1024
READ_EVERY = 8.0
# A slow reader's small window, and the segments of an Ethernet link (by
# default): on loopback the server's socket buffer grows with the segment
# size, and with loopback's 64 KiB segments the kernel would take the whole
# answer at once, hiding what the process holds for a client elsewhere.
RECEIVE_BUFFER = 4096
SEGMENT = 1460
BUDGET = 64 * 1024  # bytes of the server's memory per open connection
REQUEST = b"GET /js/prototype.js HTTP/1.1\r\nHost: localhost\r\n\r\n"


def status_field(server, name):
    """A field of the server's /proc status, in bytes."""
    with open("/proc/%d/status" % server) as status:
        for line in status:
            if line.startswith(name + ":"):
                return int(line.split()[1]) * 1024
    raise SystemExit("the server has no %s" % name)


def descriptors(server):
    return len(os.listdir("/proc/%d/fd" % server))


class Client:
    def __init__(self, slot, addresses):
        self.slot = slot
        self.address = addresses[slot % len(addresses)]
        self.tls = None
        self.state = "idle"
        self.when = 0.0  # of the next read, or of the next try to open
        self.opened = 0.0
        self.first = True


class Readers:
    def __init__(self, args):
        self.args = args
        self.context = client_context()
        self.selector = selectors.DefaultSelector()
        addresses = [args.source] if args.source else ADDRESSES
        self.clients = [Client(slot, addresses) for slot in range(CLIENTS)]
        self.answered = set()  # clients that have had their first answer
        self.stats = {"opened": 0, "served": 0, "refused_503": 0, "other_answers": 0, "closed": 0, "left": 0}

    def open(self, c, now):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.args.receive_buffer)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, self.args.segment)
        sock.setblocking(False)
        sock.bind((c.address, 0))
        sock.connect_ex(("127.0.0.1", self.args.port))
        c.tls = self.context.wrap_socket(sock, do_handshake_on_connect=False)
        c.state = "handshake"
        c.opened = now
        c.first = True
        self.stats["opened"] += 1
        self.selector.register(c.tls, selectors.EVENT_WRITE, c)

    def close(self, c, now, counted="closed"):
        if c.state in ("handshake", "sending"):
            self.selector.unregister(c.tls)
        c.tls.close()
        c.state = "idle"
        c.when = now if counted == "left" else now + 1.0
        self.stats[counted] += 1
        if counted != "left":
            self.was_answered(c)

    def was_answered(self, c):
        if c.slot in self.answered:
            return
        self.answered.add(c.slot)
        if self.args.ready and len(self.answered) == CLIENTS:
            with open(self.args.ready, "w") as f:
                f.write("ready\n")

    def advance(self, c, now):
        """The handshake and the request, as far as the socket lets them go."""
        try:
            if c.state == "handshake":
                c.tls.do_handshake()
                c.state = "sending"
            c.tls.send(REQUEST)
        except ssl.SSLWantReadError:
            self.selector.modify(c.tls, selectors.EVENT_READ, c)
            return
        except ssl.SSLWantWriteError:
            self.selector.modify(c.tls, selectors.EVENT_WRITE, c)
            return
        except (OSError, ssl.SSLError):
            self.close(c, now)
            return
        self.selector.unregister(c.tls)
        c.state = "reading"
        c.when = now + 0.2

    def read(self, c, now):
        try:
            data = c.tls.recv(READ_BYTES)
        except ssl.SSLWantReadError:
            c.when = now + 0.2  # nothing there yet
            return
        except (OSError, ssl.SSLError):
            self.close(c, now)
            return
        if not data:
            self.close(c, now)
            return
        if c.first:
            c.first = False
            if data.startswith(b"HTTP/1.1 200 "):
                self.stats["served"] += 1
                self.was_answered(c)
            else:
                self.close(c, now, "refused_503" if data.startswith(b"HTTP/1.1 503 ") else "other_answers")
                return
        c.when = now + READ_EVERY

    def run(self):
        server = self.args.server
        if server:
            base_descriptors = descriptors(server)
            before = status_field(server, "VmRSS")
            peak_rss, peak_open = before, 0
        begin = time.monotonic()
        end = begin + self.args.seconds
        next_sample = begin
        while True:
            now = time.monotonic()
            if now >= end:
                break
            for key, _ in self.selector.select(timeout=0.1):
                self.advance(key.data, time.monotonic())
            now = time.monotonic()
            for c in self.clients:
                if self.args.leave_after and c.state != "idle" and now >= c.opened + self.args.leave_after:
                    self.close(c, now, "left")
                if c.state == "reading" and now >= c.when:
                    self.read(c, now)
                elif c.state == "idle" and now >= c.when:
                    self.open(c, now)
            if server and now >= next_sample:
                next_sample = now + 0.25
                peak_rss = max(peak_rss, status_field(server, "VmRSS"))
                peak_open = max(peak_open, descriptors(server) - base_descriptors)
        for c in self.clients:
            if c.state != "idle":
                c.tls.close()
        print("slow readers: %s; %d of %d clients had an answer"
              % (" ".join("%s=%d" % item for item in self.stats.items()), len(self.answered), CLIENTS))
        if not server:
            return 0
        # What the process took for its connections it mostly keeps when they
        # close: the peak is set against the most connections open at once.
        peak = max(status_field(server, "VmHWM"), peak_rss)
        growth = peak - before
        per_connection = growth / max(peak_open, 1)
        print("slow readers: the front end's memory %.1f MB before, %.1f MB at its peak, with at most %d "
              "connections open: %.1f KiB per connection"
              % (before / 1e6, peak / 1e6, peak_open, per_connection / 1024))
        failed = False
        if self.stats["served"] < 1000 or peak_open < 1000:
            print("FAIL: only %d clients were served the file, %d connections open at most"
                  % (self.stats["served"], peak_open), file=sys.stderr)
            failed = True
        if growth > BUDGET * max(peak_open, 1):
            print("FAIL: the front end's memory grew by %.1f KiB per open connection (at most %d KiB)"
                  % (per_connection / 1024, BUDGET // 1024), file=sys.stderr)
            failed = True
        return 1 if failed else 0


def arguments():
    parser = argparse.ArgumentParser(prog="slow_readers.py")
    parser.add_argument("port", type=int)
    parser.add_argument("seconds", type=float)
    parser.add_argument("--server", type=int)
    parser.add_argument("--source")
    parser.add_argument("--segment", type=int, default=SEGMENT)
    parser.add_argument("--receive-buffer", type=int, default=RECEIVE_BUFFER)
    parser.add_argument("--leave-after", type=float)
    parser.add_argument("--ready")
    return parser.parse_args()


if __name__ == "__main__":
    sys.exit(Readers(arguments()).run())
