#!/usr/bin/python3
"""Connections opened and reset as fast as one process can, from one address.

  connect_flood.py PORT SECONDS READY [--source ADDRESS] [--in-flight N]
                   [--give-up MS] [--one-byte] [--rate N]
      Keeps N connects (3,000) in flight to 127.0.0.1:PORT from ADDRESS
      (127.7.7.7) for SECONDS: each connection is reset as soon as it is made
      (no byte is sent), a connect still pending after MS milliseconds (100)
      is given up, and another takes its place. With --one-byte each
      connection sends one byte (the first of a TLS handshake record) before
      its reset: a listener that defers the accept until the client has
      spoken hands such connections to the server all the same, and those
      that send nothing never. With --rate, at most N connects are begun a
      second (without, as many as it can). Writes READY once 1,000
      connections were made; at the end prints how many were made and given
      up. Exits 1 when the flood never got going.

The row's own figures of the flood's strength are the server's: what the
kernel handed its listener and what it dropped (load_test.sh).
"""

import argparse
import errno
import os
import select
import socket
import struct
import sys
import time

from crowd_clients import load_arguments

IP_BIND_ADDRESS_NO_PORT = getattr(socket, "IP_BIND_ADDRESS_NO_PORT", 24)
RESET = struct.pack("ii", 1, 0)


def main():
    parser = argparse.ArgumentParser()
    load_arguments(parser, "127.7.7.7")
    parser.add_argument("--in-flight", type=int, default=3000)
    parser.add_argument("--give-up", type=float, default=100, metavar="MS")
    parser.add_argument("--one-byte", action="store_true")
    parser.add_argument("--rate", type=float, default=None)
    args = parser.parse_args()
    give_up = args.give_up / 1000

    target = ("127.0.0.1", args.port)
    poller = select.epoll()
    pending = {}  # fd -> (socket, started)
    made = given_up = failed = begun = 0
    began = time.monotonic()
    ready_written = False
    end = time.monotonic() + args.seconds
    next_sweep = 0.0

    def open_one(now):
        nonlocal failed, begun
        begun += 1
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, RESET)
        s.setsockopt(socket.IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, 1)
        try:
            s.bind((args.source, 0))
            rc = s.connect_ex(target)
        except OSError:
            s.close()
            failed += 1
            return
        if rc not in (0, errno.EINPROGRESS):
            s.close()
            failed += 1
            return
        pending[s.fileno()] = (s, now)
        poller.register(s.fileno(), select.EPOLLOUT)

    def finish(fd, speak=False):
        s, _ = pending.pop(fd)
        poller.unregister(fd)
        if speak:
            try:
                s.send(b"\x16")
            except OSError:
                pass  # reset by the server already
        s.close()  # SO_LINGER 0: a reset

    while True:
        now = time.monotonic()
        if now >= end:
            break
        allowed = args.in_flight - len(pending)
        if args.rate is not None:
            allowed = min(allowed, int(args.rate * (now - began)) - begun)
        for _ in range(allowed):
            open_one(now)
        for fd, events in poller.poll(0.01):
            if fd not in pending:
                continue
            s = pending[fd][0]
            # The server may have reset it first: it was made all the same.
            if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) in (0, errno.ECONNRESET, errno.EPIPE):
                made += 1
                finish(fd, args.one_byte)
            else:
                failed += 1
                finish(fd)
        if not ready_written and made >= 1000:
            with open(args.ready_file, "w") as f:
                f.write("ready\n")
            ready_written = True
        if now >= next_sweep:
            next_sweep = now + min(0.02, give_up / 2)
            for fd in [fd for fd, (_, started) in pending.items() if now - started > give_up]:
                finish(fd)
                given_up += 1
    for fd in list(pending):
        finish(fd)
    print(f"connect flood from {args.source}: {made} made{', sent a byte' if args.one_byte else ''} and reset "
          f"({made / args.seconds:.0f} a second), {given_up} given up after {args.give_up:.0f} ms, {failed} failed")
    sys.exit(0 if ready_written else 1)


if __name__ == "__main__":
    main()
