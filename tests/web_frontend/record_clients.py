#!/usr/bin/python3
"""Clients that send the web front end one byte a TLS record.

Usage: record_clients.py PORT SECONDS READY_FILE [--source ADDRESS]

Two clients of one address (127.0.9.9, or --source) connect over TLS again
and again for SECONDS. Each connection sends a request in one record, in
turn "GET /no-such-page" (answered 404) and the header of a POST whose body
of 16,000 bytes (within what a post without a session may bring) follows,
and then application-data records of one byte each, as fast as one process
can make them, until the server closes the connection: after the 404 what
the server drains, for the POST its body and then the drain. READY_FILE is
written once both clients have sent their first 100,000 records. At the end
it prints how many connections of each kind were made and how many records
and bytes went out.

The records are made in memory (ssl.MemoryBIO): a TLS socket would send
what it is given in as few records as it can.
"""
import argparse
import socket
import ssl
import threading
import time

from crowd_clients import load_arguments

BATCH = 512  # records made, then sent in one write
READY_RECORDS = 100000
REQUESTS = {
    "404": b"GET /no-such-page HTTP/1.1\r\nHost: localhost\r\n\r\n",
    "body": b"POST /no-such-page HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            b"Content-Length: 16000\r\n\r\n",
}
KINDS = ["404", "body"]


def client_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.connections = {kind: 0 for kind in KINDS}
        self.records = 0
        self.wire = 0
        self.failures = []


def handshake(sock, context):
    """A TLS object in memory over `sock`, its handshake done."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = context.wrap_bio(incoming, outgoing)
    while True:
        try:
            tls.do_handshake()
            break
        except ssl.SSLWantReadError:
            sock.sendall(outgoing.read())
            data = sock.recv(65536)
            if not data:
                raise ConnectionError("the server closed the connection in the handshake")
            incoming.write(data)
    sock.sendall(outgoing.read())
    return tls, outgoing


def one_connection(args, context, kind, totals, sent_before, ready):
    """Sends one request and then records of one byte until the server
    closes or the time is up; returns the records sent."""
    records = 0
    with socket.create_connection(("127.0.0.1", args.port), timeout=20, source_address=(args.source, 0)) as sock:
        tls, outgoing = handshake(sock, context)
        tls.write(REQUESTS[kind])
        sock.sendall(outgoing.read())
        with totals.lock:
            totals.connections[kind] += 1
        try:
            while time.monotonic() < args.end:
                for _ in range(BATCH):
                    tls.write(b"x")
                wire = outgoing.read()
                sock.sendall(wire)
                records += BATCH
                with totals.lock:
                    totals.records += BATCH
                    totals.wire += len(wire)
                if sent_before + records >= READY_RECORDS:
                    ready()
        except (ConnectionError, socket.timeout, OSError):
            pass  # the server closed: its bound, or its deadline
    return records


def client(args, totals, ready):
    context = client_context()
    sent = 0
    n = 0
    while time.monotonic() < args.end:
        try:
            sent += one_connection(args, context, KINDS[n % len(KINDS)], totals, sent, ready)
        except (OSError, ssl.SSLError) as e:
            with totals.lock:
                totals.failures.append("%s: %s" % (KINDS[n % len(KINDS)], e))
            time.sleep(0.05)
        n += 1


def main():
    parser = argparse.ArgumentParser()
    load_arguments(parser, "127.0.9.9")
    args = parser.parse_args()
    args.end = time.monotonic() + args.seconds
    totals = Totals()
    arrived = [threading.Event() for _ in range(2)]

    def ready_for(event):
        def ready():
            if not event.is_set():
                event.set()
                if all(e.is_set() for e in arrived):
                    with open(args.ready_file, "w") as f:
                        f.write("ready\n")
        return ready

    threads = [threading.Thread(target=client, args=(args, totals, ready_for(e))) for e in arrived]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("one-byte records from %s: %s connections, %d records, %.1f MB on the wire%s" % (
        args.source, " ".join("%d %s" % (totals.connections[k], k) for k in KINDS), totals.records,
        totals.wire / 1e6, "; connection failures: %s" % totals.failures[:3] if totals.failures else ""))


main()
