#!/usr/bin/python3
"""A stand-in for the installer's web back end: listens on the back end's
socket, reads one framed request per connection ("N\\n" + XML), answers with
the canned reply of its command and appends every request to a log.
Like the back end it ends, unanswered and unread, a connection whose frame
announces more than the back end takes (webui_frame::kMaxRequestBytes); the
log then has the announced size ("refused") instead of the text.

Usage: stub_backend.py SOCKET REPLIES.json REQUEST_LOG READY_FILE

REPLIES maps a command name to its reply document; "*" answers any other
command. A reply may name "{prod_id}" and the like: attributes of the
command element are put in. Replies are read again for every request, so a
test may change them while the stub runs.
"""
import json
import os
import re
import socket
import sys

# The back end's cap of a request frame's payload (web/backend/WebUiFrame.h).
MAX_REQUEST_BYTES = 4 << 20

DEFAULT = '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><mordival status="ok" />'


def read_frame(conn):
    """The payload, None for a connection closed early, or the announced
    length (an int) of a frame over the cap."""
    data = bytearray()
    while b'\n' not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    count, rest = bytes(data).split(b'\n', 1)
    length = int(count)
    if length > MAX_REQUEST_BYTES:
        return length
    rest = bytearray(rest)
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        rest += chunk
    return bytes(rest[:length]).decode('utf-8')


def main():
    path, replies_file, log_file, ready = sys.argv[1:5]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(8)
    with open(ready, 'w') as f:
        f.write('ready\n')
    while True:
        conn, _ = server.accept()
        with conn:
            request = read_frame(conn)
            if request is None:
                continue
            if isinstance(request, int):
                with open(log_file, 'a') as f:
                    f.write(json.dumps({'command': '', 'refused': request}) + '\n')
                continue
            match = re.search(r'<command value="([^"]*)"([^>]*)>', request)
            command = match.group(1) if match else ''
            attributes = dict(re.findall(r'(\w+)="([^"]*)"', match.group(2))) if match else {}
            with open(log_file, 'a') as f:
                f.write(json.dumps({'command': command, 'text': request}) + '\n')
            with open(replies_file) as f:
                replies = json.load(f)
            reply = replies.get(command, replies.get('*', DEFAULT))
            if isinstance(reply, dict):  # by an attribute's value: {"attr": "prod_id", "values": {...}}
                reply = reply['values'].get(attributes.get(reply['attr'], ''), reply['values'].get('*', DEFAULT))
            for key, value in attributes.items():
                reply = reply.replace('{' + key + '}', value)
            payload = reply.encode('utf-8')
            conn.sendall(str(len(payload)).encode() + b'\n' + payload)


if __name__ == '__main__':
    main()
