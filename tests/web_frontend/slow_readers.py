#!/usr/bin/python3
"""Slow readers of the web front end's biggest file, and the memory they cost it.

Usage: slow_readers.py PORT SERVER_PID SECONDS
    1,100 TLS clients from 100 loopback addresses (127.0.4.1-100) ask for
    /js/prototype.js, then each reads 1 KiB of the answer every 8 s; a client
    that the server closes or answers 503 opens again a second later. The
    table has 1,024 places: the rest are told to come back. For SECONDS the
    server's resident memory (VmRSS, VmHWM) and its open descriptors are
    sampled. Prints the memory before and at its peak and the growth per
    connection open at once; exits 1 when that is above 64 KiB, or when too
    few clients were served the file for the figure to mean anything.

One thread drives every client over non-blocking sockets.
"""
import os
import selectors
import socket
import ssl
import sys
import time

PORT = int(sys.argv[1])
SERVER = int(sys.argv[2])
SECONDS = float(sys.argv[3])
ADDRESSES = ["127.0.4.%d" % n for n in range(1, 101)]
CLIENTS = 1100
READ_BYTES = 1024
READ_EVERY = 8.0
# A slow reader's small window, and the segments of an Ethernet link: on
# loopback the server's socket buffer grows with the segment size, and with
# loopback's 64 KiB segments the kernel would take the whole answer at once,
# hiding what the process holds for a client elsewhere.
RECEIVE_BUFFER = 4096
SEGMENT = 1460
BUDGET = 64 * 1024  # bytes of the server's memory per open connection
REQUEST = b"GET /js/prototype.js HTTP/1.1\r\nHost: localhost\r\n\r\n"


def status_field(name):
    """A field of the server's /proc status, in bytes."""
    with open("/proc/%d/status" % SERVER) as status:
        for line in status:
            if line.startswith(name + ":"):
                return int(line.split()[1]) * 1024
    raise SystemExit("the server has no %s" % name)


def descriptors():
    return len(os.listdir("/proc/%d/fd" % SERVER))


class Client:
    def __init__(self, slot):
        self.address = ADDRESSES[slot % len(ADDRESSES)]
        self.tls = None
        self.state = "idle"
        self.when = 0.0  # of the next read, or of the next try to open
        self.first = True


class Readers:
    def __init__(self):
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        self.context.check_hostname = False
        self.context.verify_mode = ssl.CERT_NONE
        self.selector = selectors.DefaultSelector()
        self.clients = [Client(slot) for slot in range(CLIENTS)]
        self.stats = {"opened": 0, "served": 0, "refused_503": 0, "other_answers": 0, "closed": 0}

    def open(self, c, now):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, RECEIVE_BUFFER)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, SEGMENT)
        sock.setblocking(False)
        sock.bind((c.address, 0))
        sock.connect_ex(("127.0.0.1", PORT))
        c.tls = self.context.wrap_socket(sock, do_handshake_on_connect=False)
        c.state = "handshake"
        c.first = True
        self.stats["opened"] += 1
        self.selector.register(c.tls, selectors.EVENT_WRITE, c)

    def close(self, c, now, counted="closed"):
        if c.state in ("handshake", "sending"):
            self.selector.unregister(c.tls)
        c.tls.close()
        c.state = "idle"
        c.when = now + 1.0
        self.stats[counted] += 1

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
            else:
                self.close(c, now, "refused_503" if data.startswith(b"HTTP/1.1 503 ") else "other_answers")
                return
        c.when = now + READ_EVERY

    def run(self):
        base_descriptors = descriptors()
        before = status_field("VmRSS")
        peak_rss, peak_open = before, 0
        begin = time.monotonic()
        end = begin + SECONDS
        next_sample = begin
        while True:
            now = time.monotonic()
            if now >= end:
                break
            for key, _ in self.selector.select(timeout=0.1):
                self.advance(key.data, time.monotonic())
            now = time.monotonic()
            for c in self.clients:
                if c.state == "reading" and now >= c.when:
                    self.read(c, now)
                elif c.state == "idle" and now >= c.when:
                    self.open(c, now)
            if now >= next_sample:
                next_sample = now + 0.25
                peak_rss = max(peak_rss, status_field("VmRSS"))
                peak_open = max(peak_open, descriptors() - base_descriptors)
        hwm = status_field("VmHWM")
        for c in self.clients:
            if c.state != "idle":
                c.tls.close()
        # What the process took for its connections it mostly keeps when they
        # close: the peak is set against the most connections open at once.
        peak = max(hwm, peak_rss)
        growth = peak - before
        per_connection = growth / max(peak_open, 1)
        print("slow readers: %s" % " ".join("%s=%d" % item for item in self.stats.items()))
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


if __name__ == "__main__":
    sys.exit(Readers().run())
