#!/usr/bin/env python3
"""A second process on the installer's lock file.

hold SLOT... [--release-on-line]
    takes the one-byte write locks of the slots, prints "locked PID", and keeps
    them until its standard input ends (or gives them back when a line arrives
    there and prints "released").
"""
import fcntl
import os
import sys

PATH = "/tmp/qsd-installer.lock"


def hold(args):
    slots = []
    release_on_line = False
    for arg in args:
        if arg == "--release-on-line":
            release_on_line = True
        else:
            slots.append(int(arg))
    fd = os.open(PATH, os.O_WRONLY | os.O_CREAT, 0o600)
    for slot in slots:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, slot, os.SEEK_SET)
    print("locked", os.getpid(), flush=True)
    if release_on_line and sys.stdin.readline():
        for slot in slots:
            fcntl.lockf(fd, fcntl.LOCK_UN, 1, slot, os.SEEK_SET)
        print("released", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    hold(sys.argv[2:])
