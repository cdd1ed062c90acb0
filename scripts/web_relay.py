#!/usr/bin/python3
"""Relays TCP connections to a Unix socket, or the reverse, so that a browser
on this machine reaches the web wizard that runs inside the sandbox (whose
network is its own): the project tree is shared, so a socket in the build
tree joins the two sides.

Usage: web_relay.py tcp-to-unix PORT SOCKET   (listens on 127.0.0.1:PORT)
       web_relay.py unix-to-tcp SOCKET PORT   (connects to 127.0.0.1:PORT)
"""
import os
import socket
import sys
import threading


def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        for s in (source, target):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(listener, connect):
    while True:
        client, _ = listener.accept()
        try:
            peer = connect()
        except OSError:
            client.close()
            continue
        for a, b in ((client, peer), (peer, client)):
            threading.Thread(target=pump, args=(a, b), daemon=True).start()


def main():
    mode = sys.argv[1]
    if mode == 'tcp-to-unix':
        port, path = int(sys.argv[2]), sys.argv[3]
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(('127.0.0.1', port))

        def connect():
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            return s
    else:
        path, port = sys.argv[2], int(sys.argv[3])
        if os.path.exists(path):
            os.unlink(path)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        os.chmod(path, 0o600)

        def connect():
            return socket.create_connection(('127.0.0.1', port))
    listener.listen(16)
    try:
        serve(listener, connect)
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
