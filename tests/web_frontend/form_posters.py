#!/usr/bin/python3
"""Posts that cost the web front end in their parse, and a login beside them.

Usage:
  form_posters.py flood PORT SECONDS READY_FILE [--source ADDRESS] [--clients N]
      N clients (4) of one address (127.7.7.7) post "POST /" with a body of
      1 MiB made only of "&", without a cookie, over TLS, again and again for
      SECONDS. READY_FILE is written once each has sent its first post whole.
      Prints how the posts were answered, by status.
  form_posters.py login PORT PASSWORD [--source ADDRESS] [--within S]
      Logs root in with PASSWORD over TLS from ADDRESS (127.7.7.9): the answer
      must set a session cookie within S seconds (2). Exits 1 when not.
"""
import argparse
import collections
import socket
import ssl
import sys
import threading
import time

from crowd_clients import load_arguments

BODY = b"&" * (1 << 20)


def context():
    c = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    c.check_hostname = False
    c.verify_mode = ssl.CERT_NONE
    return c


def post(port, source, body, timeout, sent=lambda: None):
    """One post on a new connection: the answer (what came of it) and the
    error that ended it, if any. `sent` is called once the post is out."""
    request = (b"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               b"Content-Length: %d\r\n\r\n" % len(body)) + body
    answer = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0)) as raw:
            with context().wrap_socket(raw) as s:
                try:
                    s.sendall(request)
                except (OSError, ssl.SSLError):
                    pass  # refused from the header: the answer may still be there to read
                sent()
                while True:
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    answer += chunk
    except (OSError, ssl.SSLError) as e:
        return answer, e
    return answer, None


def flood_main(args):
    stop = time.monotonic() + args.seconds
    statuses = collections.Counter()
    lock = threading.Lock()
    sent_one = threading.Barrier(args.clients + 1)

    def client():
        first = [True]

        def sent():
            if first[0]:
                first[0] = False
                sent_one.wait()

        while time.monotonic() < stop:
            answer, error = post(args.port, args.source, BODY, 120, sent)
            status = answer[9:12].decode(errors="replace") if answer.startswith(b"HTTP/1.1 ") else (
                type(error).__name__ if error else "closed unanswered")
            with lock:
                statuses[status] += 1

    threads = [threading.Thread(target=client, daemon=True) for _ in range(args.clients)]
    for t in threads:
        t.start()
    sent_one.wait()
    with open(args.ready_file, "w"):
        pass
    for t in threads:
        t.join()
    print("posts of 1 MiB of '&' from %s: %s" % (args.source, ", ".join("%s x%d" % s for s in sorted(statuses.items()))))


def login_main(args):
    body = ("login_locale=en_US&login=root&password=%s" % args.password.replace(" ", "+")).encode()
    begin = time.monotonic()
    answer, error = post(args.port, args.source, body, 30)
    took = time.monotonic() - begin
    logged_in = answer.startswith(b"HTTP/1.1 200") and b"Set-Cookie: sessionID=" in answer and \
        b'name="password"' not in answer
    print("root's login from %s: %s after %.2f s" % (args.source, "in" if logged_in else "NOT in", took))
    if not logged_in:
        print("FAIL: root's right password: %r (%s)" % (answer[:80], error), file=sys.stderr)
    elif took > args.within:
        print("FAIL: root's right password took %.2f s" % took, file=sys.stderr)
    sys.exit(0 if logged_in and took <= args.within else 1)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(prog="form_posters.py")
    sub = parser.add_subparsers(dest="mode", required=True)
    flood = sub.add_parser("flood")
    load_arguments(flood, "127.7.7.7")
    flood.add_argument("--clients", type=int, default=4)
    login = sub.add_parser("login")
    login.add_argument("port", type=int)
    login.add_argument("password")
    login.add_argument("--source", default="127.7.7.9")
    login.add_argument("--within", type=float, default=2.0)
    args = parser.parse_args()
    (flood_main if args.mode == "flood" else login_main)(args)
