"""A client of the web back end's socket, as the front end speaks to it: one
connection per command, the request framed as "N\\n" followed by N bytes of
XML, the answer framed the same way and read until the back end closes.

Used by the end-to-end tests of the web back end; standard library only.
"""

import os
import socket
import time
import xml.etree.ElementTree as ET

SOCKET_PATH = "/run/mordival/webui_socket"
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n'


def frame(payload):
    return str(len(payload)).encode() + b"\n" + payload


def exchange_raw(data, path=SOCKET_PATH, timeout=600):
    """Sends raw bytes, returns everything the back end wrote."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(timeout)
    try:
        s.connect(path)
        if data:
            s.sendall(data)
        received = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return received
            received += chunk
    finally:
        s.close()


def exchange(xml_text, path=SOCKET_PATH, timeout=600):
    """One command; returns (root element, raw answer text)."""
    answer = exchange_raw(frame(xml_text.encode()), path, timeout)
    count, newline, payload = answer.partition(b"\n")
    if not newline or int(count) != len(payload):
        raise AssertionError("bad answer frame: %r" % answer[:200])
    return ET.fromstring(payload), payload.decode()


def request(name, attributes=None, body=""):
    attrs = "".join(' %s="%s"' % (k, v) for k, v in (attributes or {}).items())
    return DECLARATION + '<request><command value="%s"%s />%s</request>' % (name, attrs, body)


def command(name, attributes=None, body="", timeout=600):
    return exchange(request(name, attributes, body), timeout=timeout)[0]


def wait_ready(deadline_seconds=120, path=SOCKET_PATH):
    """Waits until the back end answers a ping; the readiness signal."""
    end = time.time() + deadline_seconds
    last = None
    while time.time() < end:
        if os.path.exists(path):
            try:
                root = command("ping", timeout=60)
                if root.get("status") in ("ok", "warning"):
                    return root
            except (OSError, AssertionError) as e:
                last = e
        time.sleep(0.1)
    raise AssertionError("the back end did not answer within %d s (%s)" % (deadline_seconds, last))
