#!/usr/bin/python3
"""Clients of one address whose TLS records make the web front end's TLS
library do much work in one call, and the checks that their records are
what a real client would seal.

Usage:
  tls_flood_clients.py hellos PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--hello-bytes B]
      N connections (20) of one address (127.7.7.7) kept in flight for
      SECONDS: each sends a ClientHello of B bytes (131,004; a real one grown
      with unknown cipher suites and an unknown extension) in handshake
      records of one byte each, waits for the server's first byte, resets
      and opens again at once. READY_FILE is written once every connection
      has sent its ClientHello whole (or been ended by the server) once.
      Prints how many ClientHellos were answered and how long they took (a
      server that reads a turn of records at a time may answer none before
      its deadline); exits 1 when none was sent whole.
  tls_flood_clients.py dhe PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--addresses A] [--refused-at-least R]
      N connections (20) of one address (127.7.7.7) kept in flight for
      SECONDS: each sends a TLS 1.3 ClientHello whose only group is
      ffdhe8192, with a share of it (one ClientHello, made once), reads the
      server's first record, resets and opens again at once. READY_FILE is
      written once every connection has sent its ClientHello once. Prints
      how many ServerHellos, HelloRetryRequests and alerts came back a
      second; exits 1 when no ClientHello was sent.
      --addresses A: N connections of each of A addresses, ADDRESS and the
      ones after it (a site each).
      --refused-at-least R: exits 1 also unless the server refused at least
      R hellos a second with handshake_failure and answered none with a
      ServerHello or a HelloRetryRequest.
  tls_flood_clients.py names PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--addresses A] [--refused-at-least R]
      As dhe, with a TLS 1.3 ClientHello of an x25519 share whose
      certificate_authorities holds one name of as many relative
      distinguished names as fill one turn of the server's loop (64 KiB in
      four records; 7,257 of them, each of OID 0.0 with an empty value).
  tls_flood_clients.py dearest PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--addresses A] [--refused-at-least R]
      As dhe, with the dearest ClientHello every bound of the server lets
      through (web/frontend/tls_library.h, read for its figures), each list
      at its bound with the entries that count last, and a real x25519
      share: the server answers it with a ServerHello.
  tls_flood_clients.py keyshares PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--addresses A] [--refused-at-least R]
      As dhe, with a TLS 1.3 ClientHello filling one turn with one-byte key
      shares of 5,428 unassigned groups named among the last of 19,107,
      x25519 named but not shared.
  tls_flood_clients.py renegotiate PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--records R] [--at-most BYTES]
                       [--ended-at-least E]
      N clients (2) of one address, each on one connection after another for
      SECONDS: a TLS 1.2 handshake, then R records (100) of 16 KiB sealed
      with the session's keys, each holding 4,096 empty ClientHellos.
      --ended-at-least E: exits 1 also unless the server ended at least E
      connections a second for renegotiating: after their sockets took a
      record, and before it answered any of the ClientHellos (at most one
      record of its own back, an alert; none of the 4,096 alerts a record
      asks for).
  tls_flood_clients.py keyupdates PORT SECONDS READY_FILE [--source ADDRESS]
                       [--clients N] [--records R] [--at-most BYTES]
      N clients (9) of one address, each on one connection after another for
      SECONDS: a TLS 1.3 handshake, then R records (60,000), each one
      KeyUpdate that asks for the server's, the client's keys moving on
      after each.
      For both: READY_FILE is written once every client has begun its
      records on a connection. A connection's records are sealed as its
      socket takes them (the KeyUpdates 16 KiB of them, 606, before the first is
      sent, then kept ahead of what was sent; the renegotiating records all
      at once) and sent as fast as the server takes them
      while what it sends back is read and counted (not decrypted); the
      connection is left when the server ends it, when it has answered
      every record, or after 10 s without a byte from it. Prints, over the connections, how
      many the server ended (in all, and a second without answering a
      record), the records the client's socket took before it
      did (the server's receive buffer holds many of them unread), the bytes
      it sent back after the handshake and how long it went on sending after
      the client's last record.
      --at-most BYTES: exits 1 unless the server ended every connection
      having sent back at most BYTES after the handshake.
  tls_flood_clients.py check PORT [--source ADDRESS]
      Each sealing checked alone: a GET sealed with the TLS 1.2 session's
      keys, and one sealed after three KeyUpdates over TLS 1.3, must each be
      answered; then prints what the server does with one record holding
      one renegotiating ClientHello. Exits 1 when a GET was not answered.
  tls_flood_clients.py quiet PORT [--source ADDRESS]
      Over TLS 1.3 and over TLS 1.2, one connection a run: runs of empty
      records (one with a warning alert among them) after the handshake,
      each followed by a GET, which must be answered when the run has at
      most 31 records and must not be when it has 32 or more (QUIET_RUNS).
      Prints what came of each run; exits 1 when one did not come out so.

The handshakes are Python's own (ssl.MemoryBIO over a socket); the
session's secrets come from its key log, and the records after the
handshake are sealed here (TLS 1.2 AES-128-GCM, the TLS 1.3 suite the
server picks). The sockets keep the kernel's buffer sizes: on loopback they
grow with what is sent and read, and a fixed receive buffer would stop the
growing.
"""
import argparse
import collections
import hashlib
import hmac
import ipaddress
import multiprocessing
import os
import queue
import re
import selectors
import socket
import ssl
import struct
import sys
import tempfile
import time

from cryptography.hazmat.primitives.ciphers.aead import AESGCM, ChaCha20Poly1305

from crowd_clients import client_context, client_hello, load_arguments
from hog_clients import LINGER_RESET, connect_resetting

ALERT, HANDSHAKE, APPLICATION_DATA = 21, 22, 23
EMPTY_CLIENT_HELLO = b"\x01\x00\x00\x00"
KEY_UPDATE_REQUESTED = b"\x18\x00\x00\x01\x01"
QUIET_SECONDS = 10  # a connection the server neither answers nor ends is left after this
# What the server sends back for each record, sealed: a warning alert under
# TLS 1.2 AES-GCM (header, explicit nonce, 2 bytes, tag) and a KeyUpdate of
# its own under TLS 1.3 (header, 5 bytes and the content type, tag).
ALERT_BYTES = 5 + 8 + 2 + 16
KEY_UPDATE_BYTES = 5 + 5 + 1 + 16


# ---- Sealing records as the client of a session ---------------------------------


def prf_sha256(secret, label, seed, size):
    """TLS 1.2's PRF with SHA-256."""
    seed = label + seed
    out, a = b"", seed
    while len(out) < size:
        a = hmac.digest(secret, a, "sha256")
        out += hmac.digest(secret, a + seed, "sha256")
    return out[:size]


def expand_label(secret, label, size, digest):
    """TLS 1.3's HKDF-Expand-Label with an empty context."""
    info = struct.pack(">HB", size, 6 + len(label)) + b"tls13 " + label + b"\x00"
    out, block, i = b"", b"", 1
    while len(out) < size:
        block = hmac.digest(secret, block + info + bytes([i]), digest)
        out += block
        i += 1
    return out[:size]


class Tls12Writer:
    """The client's records of a TLS 1.2 session with AES-128-GCM: the key
    block from the master secret and both randoms; the sequence number is 1
    after the client's Finished."""

    def __init__(self, master_secret, client_random, server_random):
        block = prf_sha256(master_secret, b"key expansion", server_random + client_random, 40)
        self.aead = AESGCM(block[0:16])  # client_write_key; the server's key follows
        self.salt = block[32:36]  # client_write_IV
        self.seq = 1

    def seal(self, content_type, payload):
        explicit = struct.pack(">Q", self.seq)
        aad = explicit + struct.pack(">BHH", content_type, 0x0303, len(payload))
        sealed = self.aead.encrypt(self.salt + explicit, payload, aad)
        self.seq += 1
        return struct.pack(">BHH", content_type, 0x0303, len(explicit) + len(sealed)) + explicit + sealed


TLS13_SUITES = {
    "TLS_AES_128_GCM_SHA256": (AESGCM, 16, "sha256"),
    "TLS_AES_256_GCM_SHA384": (AESGCM, 32, "sha384"),
    "TLS_CHACHA20_POLY1305_SHA256": (ChaCha20Poly1305, 32, "sha256"),
}


class Tls13Writer:
    """The client's records of a TLS 1.3 session from its application
    traffic secret; update() moves to the next generation of keys, as after
    a KeyUpdate the client sent."""

    def __init__(self, suite, secret):
        self.aead_class, self.key_size, self.digest = TLS13_SUITES[suite]
        self.hash_size = hashlib.new(self.digest).digest_size
        self.rekey(secret)

    def rekey(self, secret):
        self.secret = secret
        self.aead = self.aead_class(expand_label(secret, b"key", self.key_size, self.digest))
        self.iv = int.from_bytes(expand_label(secret, b"iv", 12, self.digest), "big")
        self.seq = 0

    def update(self):
        self.rekey(expand_label(self.secret, b"traffic upd", self.hash_size, self.digest))

    def seal(self, content_type, payload):
        inner = payload + bytes([content_type])
        header = struct.pack(">BHH", APPLICATION_DATA, 0x0303, len(inner) + 16)
        nonce = (self.iv ^ self.seq).to_bytes(12, "big")
        self.seq += 1
        return header + self.aead.encrypt(nonce, inner, header)


class KeyLog:
    """The secrets Python's TLS writes to a key log of this process's own,
    by label and client random."""

    WANTED = ("CLIENT_RANDOM", "CLIENT_TRAFFIC_SECRET_0")

    def __init__(self, context):
        fd, self.path = tempfile.mkstemp(prefix="tls-keys-")
        os.close(fd)
        context.keylog_filename = self.path
        self.offset = 0
        self.secrets = {}

    def secret(self, label, client_random):
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            text = f.read()
        end = text.rfind(b"\n") + 1  # a line still being written is read next time
        self.offset += end
        for line in text[:end].decode().splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[0] in self.WANTED:
                self.secrets[(parts[0], parts[1])] = bytes.fromhex(parts[2])
        return self.secrets.pop((label, client_random.hex()))

    def remove(self):
        os.unlink(self.path)


def tls12_context():
    context = client_context()
    context.maximum_version = ssl.TLSVersion.TLSv1_2
    context.set_ciphers("ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES128-GCM-SHA256")
    return context


def tls13_context():
    context = client_context()
    context.minimum_version = ssl.TLSVersion.TLSv1_3
    return context


class Session:
    """A connection whose handshake Python made, and a writer that seals the
    client's records after it."""

    def __init__(self, port, source, context, keylog, timeout=30):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, LINGER_RESET)
            self.sock.settimeout(timeout)
            self.sock.bind((source, 0))
            self.sock.connect(("127.0.0.1", port))
            client_random, server_random = self.handshake(context)
            if self.tls.version() == "TLSv1.2":
                master = keylog.secret("CLIENT_RANDOM", client_random)
                self.writer = Tls12Writer(master, client_random, server_random)
            else:
                self.writer = Tls13Writer(self.tls.cipher()[0], keylog.secret("CLIENT_TRAFFIC_SECRET_0", client_random))
        except BaseException:
            self.sock.close()
            raise

    def handshake(self, context):
        """Python's handshake over the socket; the client's and the server's
        randoms, from the first bytes each sent (record header, handshake
        header and version come first)."""
        self.incoming, self.outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        self.tls = context.wrap_bio(self.incoming, self.outgoing)
        sent, received = b"", b""
        while True:
            try:
                self.tls.do_handshake()
                break
            except ssl.SSLWantReadError:
                flight = self.outgoing.read()
                sent = sent or flight
                self.sock.sendall(flight)
                data = self.sock.recv(65536)
                if not data:
                    raise ConnectionError("the server closed the connection in the handshake")
                if len(received) < 43:
                    received += data[:43]
                self.incoming.write(data)
        self.sock.sendall(self.outgoing.read())
        return sent[11:43], received[11:43]

    def read_answer(self):
        """The server's answer to a request, through Python's side of the
        session (which follows the server's own KeyUpdates), up to the end of
        its header."""
        answer = b""
        while b"\r\n\r\n" not in answer:
            try:
                answer += self.tls.read(65536)
                continue
            except ssl.SSLWantReadError:
                pass
            except ssl.SSLZeroReturnError:
                break
            data = self.sock.recv(65536)
            if not data:
                break
            self.incoming.write(data)
        return answer

    def close(self):
        self.sock.close()


# ---- A ClientHello of about 128 KiB ----------------------------------------------


def big_client_hello(size):
    """A real ClientHello as a handshake message of `size` bytes (its header
    included): cipher suites that no one assigned follow the real ones, and
    an extension of a type no one assigned comes first among the extensions
    (a pre_shared_key, when there is one, stays last)."""
    record = client_hello(client_context())
    assert record[0] == HANDSHAKE and record[5] == 1, "not a ClientHello record"
    message = record[5:5 + struct.unpack(">H", record[3:5])[0]]
    body = message[4:4 + int.from_bytes(message[1:4], "big")]
    p = 2 + 32
    p += 1 + body[p]  # session id
    suites_at = p
    suites = body[p + 2:p + 2 + struct.unpack(">H", body[p:p + 2])[0]]
    p += 2 + len(suites)
    compressions = body[p:p + 1 + body[p]]
    p += len(compressions)
    extensions = body[p + 2:p + 2 + struct.unpack(">H", body[p:p + 2])[0]]
    fixed = suites_at + 2 + len(compressions) + 2  # all but the two lists
    room = size - 4 - fixed
    suites_size = min(65534, room - len(extensions) - 4) & ~1
    extensions_size = room - suites_size
    if suites_size < len(suites) or not len(extensions) + 4 <= extensions_size <= 65535:
        raise SystemExit("a ClientHello of %d bytes cannot be made" % size)
    unassigned = b"\xfe\xba" * ((suites_size - len(suites)) // 2)
    padding = extensions_size - len(extensions) - 4
    grown = (body[:suites_at] + struct.pack(">H", suites_size) + suites + unassigned + compressions
             + struct.pack(">H", extensions_size) + struct.pack(">HH", 0xfe77, padding) + bytes(padding) + extensions)
    message = b"\x01" + len(grown).to_bytes(3, "big") + grown
    assert len(message) == size
    return message


def in_records(message, record_size):
    """A handshake message in handshake records of `record_size` bytes."""
    return b"".join(struct.pack(">BHH", HANDSHAKE, 0x0301, len(message[i:i + record_size])) + message[i:i + record_size]
                    for i in range(0, len(message), record_size))


def ready(ready_file):
    with open(ready_file, "w") as f:
        f.write("ready\n")


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, len(values) * p // 100)] if values else 0.0


def sources(args):
    """The addresses the connections come from: args.addresses of them (1
    when not given), args.source and the ones after it."""
    first = int(ipaddress.IPv4Address(args.source))
    return [str(ipaddress.IPv4Address(first + k)) for k in range(getattr(args, "addresses", 1))]


def keep_in_flight(args, wire, whole_answer, outcome_of):
    """args.clients connections of each address of sources(args) kept in
    flight for args.seconds: each sends `wire`, reads the server's answer until
    whole_answer(bytes read) says it has enough of it (or the server ends
    the connection), resets and opens again at once. outcome_of(answer,
    sent_whole) names what came of a connection. READY_FILE is written once
    every connection has sent `wire` whole (or been ended by the server)
    once. Returns the count of each outcome, besides "opened", "sent_whole",
    "failed_to_open" and "failed_to_connect", and the seconds from each
    connection's start to the answer of those answered after the whole
    wire."""
    selector = selectors.DefaultSelector()
    stats = collections.Counter()
    took = []
    first_done = set()  # slots whose first wire was sent whole or ended by the server
    is_ready = False
    addresses = sources(args)
    slots = args.clients * len(addresses)
    unopened = list(range(slots))

    class Slot:
        def __init__(self, slot):
            self.slot, self.sent, self.answer, self.begin = slot, 0, b"", time.monotonic()

    def open_one(slot):
        try:
            s = connect_resetting(addresses[slot // args.clients], args.port)
        except OSError:
            stats["failed_to_open"] += 1
            unopened.append(slot)
            return
        stats["opened"] += 1
        selector.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, Slot(slot))

    def again(s, state, outcome):
        stats[outcome] += 1
        first_done.add(state.slot)
        selector.unregister(s)
        s.close()  # a reset
        open_one(state.slot)

    view = memoryview(wire)
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        retried, unopened[:] = unopened[:], []
        for slot in retried:
            open_one(slot)
        for key, events in selector.select(timeout=0.1):
            s, state = key.fileobj, key.data
            if events & selectors.EVENT_READ:
                try:
                    data = s.recv(65536)
                except OSError:
                    data = b""
                state.answer += data
                if data and not whole_answer(state.answer):
                    continue
                if state.answer and state.sent == len(wire):
                    took.append(time.monotonic() - state.begin)
                again(s, state, outcome_of(state.answer, state.sent == len(wire)))
                continue
            try:
                state.sent += s.send(view[state.sent:])
            except BlockingIOError:
                continue
            except OSError:
                again(s, state, "ended" if state.sent else "failed_to_connect")
                continue
            if state.sent == len(wire):
                stats["sent_whole"] += 1
                first_done.add(state.slot)
                selector.modify(s, selectors.EVENT_READ, state)
        if not is_ready and len(first_done) == slots:
            is_ready = True
            ready(args.ready_file)
    for key in list(selector.get_map().values()):
        key.fileobj.close()
    return stats, took


def hellos_main(args):
    wire = in_records(big_client_hello(args.hello_bytes), 1)
    stats, took = keep_in_flight(args, wire, lambda answer: True,
                                 lambda answer, whole: "answered" if answer else "dropped" if whole else "ended")
    print("hellos of %d bytes in %d one-byte records from %s, %d in flight for %.0f s: %d connections, "
          "%d ClientHellos sent whole (%.1f MB), %d answered after median %.2f s, p99 %.2f s; "
          "%d ended by the server before sent whole, %d dropped unanswered; %d failed to open, %d to connect"
          % (args.hello_bytes, args.hello_bytes, args.source, args.clients, args.seconds, stats["opened"],
             stats["sent_whole"], stats["sent_whole"] * len(wire) / 1e6, stats["answered"],
             percentile(took, 50), percentile(took, 99), stats["ended"], stats["dropped"],
             stats["failed_to_open"], stats["failed_to_connect"]))
    if not stats["sent_whole"]:
        print("FAIL: no ClientHello was sent whole", file=sys.stderr)
        sys.exit(1)


# ---- ClientHellos whose only key share is of ffdhe8192 ---------------------------


FFDHE8192 = 0x0104
# The random of a ServerHello that is a HelloRetryRequest.
RETRY_RANDOM = bytes.fromhex("cf21ad74e59a6111be1d8c021e65b891c2a211167abb8c5e079e09e2c8a8339c")
ALERT_NAMES = {10: "unexpected_message", 40: "handshake_failure", 47: "illegal_parameter", 50: "decode_error",
               70: "protocol_version", 80: "internal_error"}


def ffdhe8192_client_hello():
    """A TLS 1.3 ClientHello in one record that names ffdhe8192 as its only
    group and carries a share of it: 1,024 bytes holding the integer 4, a
    public value the server takes, which cost the client nothing. A server
    that takes the group makes a key of 8,192 bits for it."""
    def vector(data):
        return struct.pack(">H", len(data)) + data

    def extension(kind, data):
        return struct.pack(">H", kind) + vector(data)

    share = (4).to_bytes(1024, "big")
    signatures = (0x0804, 0x0805, 0x0806, 0x0403, 0x0503, 0x0603, 0x0807, 0x0401, 0x0501, 0x0601)
    extensions = (extension(0, vector(b"\x00" + vector(b"localhost")))  # server_name
                  + extension(10, vector(struct.pack(">H", FFDHE8192)))  # supported_groups
                  + extension(13, vector(b"".join(struct.pack(">H", a) for a in signatures)))
                  + extension(43, b"\x02\x03\x04")  # supported_versions: TLS 1.3
                  + extension(51, vector(struct.pack(">HH", FFDHE8192, len(share)) + share)))  # key_share
    body = (b"\x03\x03" + os.urandom(32) + b"\x20" + os.urandom(32) + vector(b"\x13\x01\x13\x02\x13\x03")
            + b"\x01\x00" + vector(extensions))
    message = b"\x01" + len(body).to_bytes(3, "big") + body
    return struct.pack(">BHH", HANDSHAKE, 0x0301, len(message)) + message


def server_answer(answer, sent_whole):
    """What the server's first record is: a ServerHello, a HelloRetryRequest
    or an alert (by its description); "ended" when nothing came."""
    if not answer:
        return "ended"
    if answer[0] == HANDSHAKE and len(answer) >= 43 and answer[5] == 2:
        return "retry" if answer[11:43] == RETRY_RANDOM else "server_hello"
    if answer[0] == ALERT and len(answer) >= 7:
        return "alert " + ALERT_NAMES.get(answer[6], str(answer[6]))
    return "other"


def hellos_in_flight(args, name, hello, offer):
    """Keeps `hello` in flight from the source and prints, under `name`, what
    the server answered; `offer` says what the hellos offer. Exits 1 when no
    ClientHello was sent."""
    stats, took = keep_in_flight(args, hello,
                                 lambda answer: len(answer) >= 43 or (answer[0] == ALERT and len(answer) >= 7),
                                 server_answer)
    alerts = sorted((k, n) for k, n in stats.items() if k.startswith("alert "))
    per_second = {k: n / args.seconds for k, n in stats.items()}
    addresses = sources(args)
    source = addresses[0] if len(addresses) == 1 else "%d addresses from %s" % (len(addresses), addresses[0])
    print("%s: ClientHellos of %d bytes %s from %s, %d in flight for %.0f s: "
          "%d connections, %d ClientHellos sent; a second: %.1f ServerHellos, %.1f HelloRetryRequests, "
          "%.1f alerts (%s), %.1f ended unanswered, %.1f other; answered after median %.3f s, p99 %.3f s; "
          "%d failed to open, %d to connect"
          % (name, len(hello), offer, source, args.clients, args.seconds, stats["opened"], stats["sent_whole"],
             per_second.get("server_hello", 0), per_second.get("retry", 0), sum(n for _, n in alerts) / args.seconds,
             ", ".join("%s x%d" % (k[6:], n) for k, n in alerts) or "none", per_second.get("ended", 0),
             per_second.get("other", 0), percentile(took, 50), percentile(took, 99), stats["failed_to_open"],
             stats["failed_to_connect"]))
    if not stats["sent_whole"]:
        print("FAIL: no ClientHello was sent", file=sys.stderr)
        sys.exit(1)
    if args.refused_at_least is not None:
        refused = stats["alert handshake_failure"] / args.seconds
        answered = stats["server_hello"] + stats["retry"]
        if refused < args.refused_at_least or answered:
            print("FAIL: %s: %.1f hellos a second refused with handshake_failure (at least %g wanted) and %d answered "
                  "with a ServerHello or a HelloRetryRequest (none wanted)" % (name, refused, args.refused_at_least,
                                                                               answered), file=sys.stderr)
            sys.exit(1)


def dhe_main(args):
    hellos_in_flight(args, "dhe", ffdhe8192_client_hello(), "with only an ffdhe8192 share")


# ---- ClientHellos whose certificate_authorities fill a turn ------------------------


TURN_BYTES = 64 * 1024  # what the server's loop reads of one connection in a cycle
RECORD_BYTES = 16384


def der(tag, contents):
    """A DER element (contents below 64 KiB)."""
    n = len(contents)
    length = bytes([n]) if n < 0x80 else bytes([0x81, n]) if n < 0x100 else b"\x82" + struct.pack(">H", n)
    return bytes([tag]) + length + contents


def names_client_hello():
    """A TLS 1.3 ClientHello with a real x25519 share whose
    certificate_authorities holds one name of as many RDNs (each one
    attribute, OID 0.0 with an empty UTF8String) as keep it within one turn
    in four handshake records: a server that parses it reads them one by
    one before any key exchange."""
    from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey
    from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat

    def vector(data):
        return struct.pack(">H", len(data)) + data

    def extension(kind, data):
        return struct.pack(">H", kind) + vector(data)

    share = X25519PrivateKey.generate().public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)
    signatures = (0x0804, 0x0805, 0x0806, 0x0403, 0x0503, 0x0603, 0x0807, 0x0401, 0x0501, 0x0601)
    rdn = der(0x31, der(0x30, der(0x06, b"\x00") + der(0x0c, b"")))

    def message(rdns):
        extensions = (extension(0, vector(b"\x00" + vector(b"localhost")))  # server_name
                      + extension(10, vector(struct.pack(">H", 0x001d)))  # supported_groups: x25519
                      + extension(13, vector(b"".join(struct.pack(">H", a) for a in signatures)))
                      + extension(43, b"\x02\x03\x04")  # supported_versions: TLS 1.3
                      + extension(51, vector(struct.pack(">HH", 0x001d, len(share)) + share))  # key_share
                      + extension(47, vector(vector(der(0x30, rdn * rdns)))))  # certificate_authorities
        body = (b"\x03\x03" + os.urandom(32) + b"\x20" + os.urandom(32) + vector(b"\x13\x01\x13\x02\x13\x03")
                + b"\x01\x00" + vector(extensions))
        return b"\x01" + len(body).to_bytes(3, "big") + body

    records = TURN_BYTES // RECORD_BYTES
    rdns = (TURN_BYTES - 5 * records - len(message(0))) // len(rdn)
    while len(message(rdns)) > TURN_BYTES - 5 * records:  # the name's length takes more bytes than none
        rdns -= 1
    return in_records(message(rdns), RECORD_BYTES), rdns


def names_main(args):
    hello, rdns = names_client_hello()
    hellos_in_flight(args, "names", hello, "whose certificate_authorities is a name of %d RDNs" % rdns)


# ---- ClientHellos of long lists ---------------------------------------------------


def hello_bounds():
    """What the server lets a ClientHello bring, as web/frontend/tls_library.h
    says: {name: figure} of its constexpr bounds."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "frontend", "tls_library.h")
    with open(path) as f:
        text = f.read()
    bounds = {}
    for name, value in re.findall(r"constexpr std::size_t (hello\w+) = ([0-9 *]+);", text):
        figure = 1
        for factor in value.split("*"):
            figure *= int(factor)
        bounds[name] = figure
    wanted = ("helloNamesBytes", "helloGroups", "helloKeyShares", "helloSignatureAlgorithms", "helloPskIdentities",
              "helloCipherSuites")
    missing = [w for w in wanted if w not in bounds]
    if missing:
        raise SystemExit("tls_library.h names no %s" % ", ".join(missing))
    return bounds


def vector(data, length_bytes=2):
    return len(data).to_bytes(length_bytes, "big") + data


def extension(kind, data):
    return struct.pack(">H", kind) + vector(data)


def values16(values):
    return b"".join(struct.pack(">H", v) for v in values)


def unassigned_then(count, last, base=0x2000):
    """`count` two-byte values: ones nobody assigned as a group or a
    signature scheme, then `last`, the ones that count, so that a server
    reads every entry before them."""
    return [base + k for k in range(count - len(last))] + list(last)


TLS13_SUITE_IDS = (0x1301, 0x1302, 0x1303)


def tls13_hello(groups, shares, signatures, more=b"", certificate_signatures=None, psk_identities=0,
                suites=TLS13_SUITE_IDS):
    """A TLS 1.3 ClientHello in handshake records of 16 KiB: these lists,
    `more` extensions; pre_shared_key last."""
    extensions = (extension(0, vector(b"\x00" + vector(b"localhost")))  # server_name
                  + extension(10, vector(values16(groups)))  # supported_groups
                  + extension(13, vector(values16(signatures)))  # signature_algorithms
                  + extension(43, b"\x02\x03\x04")  # supported_versions: TLS 1.3
                  + extension(51, vector(b"".join(struct.pack(">H", g) + vector(k) for g, k in shares)))  # key_share
                  + more)
    if certificate_signatures:
        extensions += extension(50, vector(values16(certificate_signatures)))  # signature_algorithms_cert
    if psk_identities:
        # Identities as long as a ticket's key name and IV, each tried as
        # one of the server's tickets; bogus binders.
        identities = b"".join(vector(os.urandom(32)) + bytes(4) for _ in range(psk_identities))
        binders = b"".join(vector(bytes(32), 1) for _ in range(psk_identities))
        extensions += extension(45, b"\x01\x01") + extension(41, vector(identities) + vector(binders))
    body = (b"\x03\x03" + os.urandom(32) + b"\x20" + os.urandom(32) + vector(values16(suites)) + b"\x01\x00"
            + vector(extensions))
    return in_records(b"\x01" + len(body).to_bytes(3, "big") + body, RECORD_BYTES)


def x25519_share():
    from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey
    from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat
    return X25519PrivateKey.generate().public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)


X25519 = 0x001D
# The signature schemes the server takes, last in the list: ECDSA, RSA-PSS,
# PKCS#1, EdDSA, SHA-224 and SHA-1.
SERVER_SCHEMES = (0x0403, 0x0804, 0x0401, 0x0503, 0x0805, 0x0501, 0x0806, 0x0601, 0x0603, 0x0807, 0x0808, 0x0809,
                  0x080A, 0x080B, 0x081A, 0x081B, 0x081C, 0x0303, 0x0301, 0x0302, 0x0203, 0x0201, 0x0202, 0x0402)
RSA_PKCS1_SHA256 = 0x0401  # the signature of the front end's own certificate


def dearest_client_hello():
    """The dearest ClientHello every bound of the server still lets through
    (tls_library.h), each list at its bound with the entries that count
    last: cipher suites with TLS 1.3's last, supported_groups naming x25519
    last, a key_share of one-byte shares of the unassigned groups named
    before it and a real x25519 share, signature_algorithms with the server's schemes last,
    signature_algorithms_cert with the certificate's last,
    certificate_authorities of one name of as many RDNs as the names' bound
    holds, and bogus pre_shared_key identities."""
    bounds = hello_bounds()
    shared = [0x8000 + k for k in range(bounds["helloKeyShares"] - 1)]
    groups = unassigned_then(bounds["helloGroups"], shared + [X25519])
    shares = [(g, b"\x01") for g in shared] + [(X25519, x25519_share())]
    rdn = der(0x31, der(0x30, der(0x06, b"\x00") + der(0x0c, b"")))
    rdns = (bounds["helloNamesBytes"] - 2 - 2 - 4) // len(rdn)
    names = extension(47, vector(vector(der(0x30, rdn * rdns))))
    return tls13_hello(groups, shares, unassigned_then(bounds["helloSignatureAlgorithms"], SERVER_SCHEMES), names,
                       unassigned_then(bounds["helloSignatureAlgorithms"], [RSA_PKCS1_SHA256]),
                       bounds["helloPskIdentities"], unassigned_then(bounds["helloCipherSuites"], TLS13_SUITE_IDS))


def key_shares_client_hello():
    """A ClientHello filling one turn of the server's loop with one-byte key
    shares of 5,428 unassigned groups, each named among the last of 19,107
    groups, x25519 named last but not shared: a server that looked each
    share's group up in the whole list would read 88 million entries before
    it asked for an x25519 share."""
    shared = [0x7000 + k for k in range(5428)]
    groups = unassigned_then(13678 + len(shared) + 1, shared + [X25519])
    return tls13_hello(groups, [(g, b"\x01") for g in shared], (0x0804, 0x0403, 0x0401))


def dearest_main(args):
    hello = dearest_client_hello()
    hellos_in_flight(args, "dearest", hello, "of every list at the server's bound")


def key_shares_main(args):
    hello = key_shares_client_hello()
    hellos_in_flight(args, "keyshares", hello, "of 5,428 key shares of the last of 19,107 groups")


# ---- Records sealed with the session's keys, flooded ---------------------------------


def renegotiating_records(writer):
    """Records of 16 KiB, each holding 4,096 empty ClientHellos, without
    end."""
    hellos = EMPTY_CLIENT_HELLO * (16384 // len(EMPTY_CLIENT_HELLO))
    while True:
        yield writer.seal(HANDSHAKE, hellos)


def key_update_records(writer):
    """One KeyUpdate that asks for the server's in each record, the client's
    keys moving on after each, without end."""
    while True:
        yield writer.seal(HANDSHAKE, KEY_UPDATE_REQUESTED)
        writer.update()


# A connection's records are sealed as its socket takes them: the shape's
# first bytes of them before the first is sent, then more whenever fewer
# than half that are left to send. Each record is sealed under keys of its
# own connection (a KeyUpdate's under keys no other record has), so nothing
# can be sealed once for all. A KeyUpdate costs Python about 50 us to seal:
# sealing all 60,000 before the first was sent took 3 s of a core for each
# connection, and beside a CPU hog on every core 9 clients had 13 connections
# going in 30 s, while the server ends one after about 50 of them, its socket
# holding thousands unread. A renegotiating record costs 60 us: all are
# sealed at once.
SHAPES = {
    # name: (context, records, the answers each record asks for, bytes of each answer, the first bytes sealed)
    "renegotiate": (tls12_context, renegotiating_records, 16384 // len(EMPTY_CLIENT_HELLO), ALERT_BYTES, 1 << 30),
    "keyupdates": (tls13_context, key_update_records, 1, KEY_UPDATE_BYTES, 16 * 1024),
}


def flood(session, records, count, first_bytes, expected_back):
    """Sends `count` records taken from the iterator `records`, sealing
    `first_bytes` of them ahead (see SHAPES), while counting
    what comes back; returns (records sent, bytes back, whether the server
    ended the connection, seconds it went on sending after the last
    record)."""
    sock = session.sock
    sock.setblocking(False)
    first = next(records)
    size = len(first)  # every record of a shape has the same size
    wire = bytearray(first)
    sealed = 1

    def seal(nbytes):
        nonlocal sealed
        n = min(max(1, nbytes // size), count - sealed)
        wire.extend(b"".join(next(records) for _ in range(n)))
        sealed += n

    seal(first_bytes)
    selector = selectors.DefaultSelector()
    selector.register(sock, selectors.EVENT_READ | selectors.EVENT_WRITE)
    sent = back = 0
    ended = False
    last_sent_at = last_back_at = None
    try:
        while not ended:
            now = time.monotonic()
            if sent == sealed * size:
                if back >= expected_back:
                    break
                idle_since = max(last_sent_at, last_back_at or 0)
                if now - idle_since >= QUIET_SECONDS:
                    break
                timeout = idle_since + QUIET_SECONDS - now
            else:
                timeout = QUIET_SECONDS
            events = selector.select(timeout)
            if not events and sent < sealed * size:
                break  # the server took nothing in all that time: give up
            for _, mask in events:
                if mask & selectors.EVENT_READ:
                    try:
                        data = sock.recv(1 << 20)
                    except BlockingIOError:
                        data = None
                    except OSError:
                        data = b""
                    if data == b"":
                        ended = True
                        break
                    if data:
                        back += len(data)
                        last_back_at = time.monotonic()
                if mask & selectors.EVENT_WRITE and sent < sealed * size:
                    try:
                        with memoryview(wire) as view:
                            sent += sock.send(view[sent - (sealed * size - len(wire)):][:1 << 20])
                    except BlockingIOError:
                        pass
                    except OSError:
                        ended = True
                        break
                    unsent = sealed * size - sent
                    if unsent < first_bytes // 2 and sealed < count:
                        del wire[:len(wire) - unsent]  # what was sent is not kept
                        seal(first_bytes - unsent)
                    elif sent == sealed * size:
                        last_sent_at = time.monotonic()
                        selector.modify(sock, selectors.EVENT_READ)
    finally:
        selector.close()
    after = last_back_at - last_sent_at if last_sent_at and last_back_at and last_back_at > last_sent_at else 0.0
    return sent // size, back, ended, after


def flood_client(args, began, results):
    """One client's connections, one after another until SECONDS are over;
    its connections' outcomes go to results, also when it fails."""
    make_context, make_records, answers, answer_bytes, first_bytes = SHAPES[args.mode]
    context = make_context()
    keylog = KeyLog(context)
    outcomes, failures = [], collections.Counter()
    told = False
    try:
        while time.monotonic() < args.end:
            try:
                session = Session(args.port, args.source, context, keylog)
            except (OSError, ssl.SSLError, KeyError) as e:
                failures["handshake: %s" % type(e).__name__] += 1
                time.sleep(0.05)
                continue
            try:
                if not told:
                    told = True
                    with began.get_lock():
                        began.value += 1
                outcomes.append(flood(session, make_records(session.writer), args.records, first_bytes,
                                      args.records * answers * answer_bytes))
            finally:
                session.close()
    finally:
        keylog.remove()
        results.put((outcomes, failures))


def flood_main(args):
    args.end = time.monotonic() + args.seconds
    began = multiprocessing.Value("i", 0)
    results = multiprocessing.Queue()
    processes = [multiprocessing.Process(target=flood_client, args=(args, began, results)) for _ in range(args.clients)]
    for p in processes:
        p.start()
    while any(p.is_alive() for p in processes) and began.value < args.clients:
        time.sleep(0.05)
    if began.value == args.clients:
        ready(args.ready_file)
    outcomes, failures = [], collections.Counter()
    for _ in processes:
        try:
            o, f = results.get(timeout=args.seconds + 120)
        except queue.Empty:
            break  # a process that was killed: its exit code tells
        outcomes += o
        failures.update(f)
    for p in processes:
        p.join()
    ended = [o for o in outcomes if o[2]]
    # Ended before the server answered a record: at most one record of its
    # own came back (an alert, or nothing), after the socket took at least one.
    unanswered = [o for o in ended if o[0] >= 1 and o[1] <= SHAPES[args.mode][3]]
    print("%s from %s, %d clients of %d records for %.0f s: %d connections, %d ended by the server (%.1f a second "
          "before answering a record); records its socket "
          "took before the end: median %d, most %d; bytes sent back after the handshake: median %d, most %d; the server "
          "went on sending up to %.2f s after the last record%s"
          % (args.mode, args.source, args.clients, args.records, args.seconds, len(outcomes), len(ended),
             len(unanswered) / args.seconds,
             percentile([o[0] for o in ended], 50), max([o[0] for o in ended], default=0),
             percentile([o[1] for o in outcomes], 50), max([o[1] for o in outcomes], default=0),
             max([o[3] for o in outcomes], default=0.0),
             "; failures: " + ", ".join("%s x%d" % f for f in sorted(failures.items())) if failures else ""))
    bad = sum(p.exitcode != 0 for p in processes)
    if bad:
        print("FAIL: %d of the %d clients failed" % (bad, args.clients), file=sys.stderr)
    if not outcomes:
        print("FAIL: no connection got as far as its records", file=sys.stderr)
        bad += 1
    if args.at_most is not None:
        if len(ended) < len(outcomes):
            print("FAIL: %s: the server did not end %d of %d connections" % (args.mode, len(outcomes) - len(ended),
                  len(outcomes)), file=sys.stderr)
            bad += 1
        over = [o[1] for o in outcomes if o[1] > args.at_most]
        if over:
            print("FAIL: %s: the server sent back more than %d bytes on %d of %d connections (most %d)"
                  % (args.mode, args.at_most, len(over), len(outcomes), max(over)), file=sys.stderr)
            bad += 1
    least = getattr(args, "ended_at_least", None)
    if least is not None and len(unanswered) / args.seconds < least:
        print("FAIL: %s: the attack was too weak to prove anything, or the server answered it: %.1f connections a "
              "second ended before a record was answered, under %g" % (args.mode, len(unanswered) / args.seconds,
                                                                       least), file=sys.stderr)
        bad += 1
    sys.exit(1 if bad else 0)


# ---- Checks of the sealing, and the bench's timing ---------------------------------


GET = b"GET /css/style.css HTTP/1.1\r\nHost: localhost\r\n\r\n"


def check_main(args):
    failed = 0

    def answered(what, session):
        nonlocal failed
        answer = session.read_answer()
        line = answer.split(b"\r\n", 1)[0].decode(errors="replace")
        print("%s: %s" % (what, line or "no answer"))
        if not re.match(rb"HTTP/1\.[01] 200 ", answer):
            print("FAIL: %s was not answered 200" % what, file=sys.stderr)
            failed += 1

    for what, make_context, key_updates in (("TLS 1.2, a sealed GET", tls12_context, 0),
                                            ("TLS 1.3, a GET sealed after three KeyUpdates", tls13_context, 3)):
        context = make_context()
        keylog = KeyLog(context)
        try:
            session = Session(args.port, args.source, context, keylog)
            for _ in range(key_updates):
                session.sock.sendall(session.writer.seal(HANDSHAKE, KEY_UPDATE_REQUESTED))
                session.writer.update()
            session.sock.sendall(session.writer.seal(APPLICATION_DATA, GET))
            answered("%s (%s, %s)" % (what, session.tls.version(), session.tls.cipher()[0]), session)
            session.close()
        finally:
            keylog.remove()

    # One renegotiating ClientHello, then the GET: answered beside a warning
    # alert, or the connection ended.
    context = tls12_context()
    keylog = KeyLog(context)
    try:
        session = Session(args.port, args.source, context, keylog)
        session.sock.sendall(session.writer.seal(HANDSHAKE, EMPTY_CLIENT_HELLO) + session.writer.seal(APPLICATION_DATA, GET))
        try:
            answer = session.read_answer()
            outcome = answer.split(b"\r\n", 1)[0].decode(errors="replace") or "the connection ended"
        except (OSError, ssl.SSLError) as e:
            outcome = "the connection ended: %s" % e
        print("TLS 1.2, a renegotiating ClientHello and a GET: %s" % outcome)
        session.close()
    finally:
        keylog.remove()
    sys.exit(1 if failed else 0)


# ---- Runs of records without data after the handshake --------------------------------


EMPTY = (APPLICATION_DATA, b"")
# A warning alert, user_canceled: the one warning TLS 1.3 has besides close_notify.
WARNING = (ALERT, b"\x01\x5a")
# What the client sends after the handshake before a GET, and what must come
# of it: the GET "answered" 200, or the connection "ended" with nothing sent
# back. The server counts every record from the last one that brought data
# and ends the connection at the 33rd, before libssl opens it: 32 records
# without data and a GET are ended. libssl has bounds of its own, each ended
# with an alert: more than 32 empty records in a row, or 5 warning alerts (of
# any kind); an alert starts its count of empty records again. So a run of
# empty records ended silently shows that the server's count came first, and
# an alert among them makes a run that libssl would take whole. (A run of
# warning alerts tells nothing of the server: libssl ends it at the 5th.)
QUIET_RUNS = (
    ("31 empty records", [EMPTY] * 31, ("answered",)),
    ("32 empty records", [EMPTY] * 32, ("ended",)),
    ("33 empty records", [EMPTY] * 33, ("ended",)),
    ("15 empty records, a warning alert, 15 empty records", [EMPTY] * 15 + [WARNING] + [EMPTY] * 15, ("answered",)),
    ("16 empty records, a warning alert, 16 empty records", [EMPTY] * 16 + [WARNING] + [EMPTY] * 16, ("ended",)),
)
EXPECTED = {"answered": "answered 200", "ended": "ended with nothing sent back"}


def after_run(session, records):
    """Sends the records and a GET sealed after them; what came of it, and
    the server's status line or why the connection ended."""
    sealed = [session.writer.seal(*r) for r in records] + [session.writer.seal(APPLICATION_DATA, GET)]
    session.sock.sendall(b"".join(sealed))
    try:
        answer = session.read_answer()
    except ssl.SSLError as e:
        return "alert", e.reason or str(e)
    except TimeoutError:
        return "neither answered nor ended", "in %g s" % session.sock.gettimeout()
    except OSError as e:
        return "ended", os.strerror(e.errno) if e.errno else str(e)
    return ("answered", answer.split(b"\r\n", 1)[0].decode(errors="replace")) if answer else ("ended", "closed")


def quiet_main(args):
    failed = 0
    for make_context in (tls13_context, tls12_context):
        context = make_context()
        keylog = KeyLog(context)
        try:
            for what, records, expected in QUIET_RUNS:
                session = Session(args.port, args.source, context, keylog)
                try:
                    version = "%s (%s)" % (session.tls.version(), session.tls.cipher()[0])
                    outcome, detail = after_run(session, records)
                finally:
                    session.close()
                print("%s, %s and a GET: %s: %s" % (version, what, outcome, detail))
                if outcome not in expected or (outcome == "answered" and not re.match(r"HTTP/1\.[01] 200 ", detail)):
                    print("FAIL: %s, %s and a GET: not %s" % (version, what, " or ".join(EXPECTED[e] for e in expected)),
                          file=sys.stderr)
                    failed += 1
        finally:
            keylog.remove()
    sys.exit(1 if failed else 0)


def main():
    parser = argparse.ArgumentParser(prog="tls_flood_clients.py")
    sub = parser.add_subparsers(dest="mode", required=True)
    hellos = sub.add_parser("hellos")
    dhe = sub.add_parser("dhe")
    names = sub.add_parser("names")
    dearest = sub.add_parser("dearest")
    keyshares = sub.add_parser("keyshares")
    for p in (hellos, dhe, names, dearest, keyshares):
        p.add_argument("--clients", type=int, default=20)
    for p in (dhe, names, dearest, keyshares):
        p.add_argument("--addresses", type=int, default=1)
        p.add_argument("--refused-at-least", type=float, default=None)
    for shape, clients, records in (("renegotiate", 2, 100), ("keyupdates", 9, 60000)):
        p = sub.add_parser(shape)
        p.add_argument("--clients", type=int, default=clients)
        p.add_argument("--records", type=int, default=records)
        p.add_argument("--at-most", type=int, default=None)
    sub.choices["renegotiate"].add_argument("--ended-at-least", type=float, default=None)
    for p in (hellos, dhe, names, dearest, keyshares, sub.choices["renegotiate"], sub.choices["keyupdates"]):
        load_arguments(p, "127.7.7.7")
    hellos.add_argument("--hello-bytes", type=int, default=131004)
    check = sub.add_parser("check")
    quiet = sub.add_parser("quiet")
    for p in (check, quiet):
        p.add_argument("port", type=int)
        p.add_argument("--source", default="127.0.0.1")
    args = parser.parse_args()
    {"hellos": hellos_main, "dhe": dhe_main, "names": names_main, "dearest": dearest_main, "keyshares": key_shares_main,
     "renegotiate": flood_main, "keyupdates": flood_main, "check": check_main, "quiet": quiet_main}[args.mode](args)


if __name__ == "__main__":
    main()
