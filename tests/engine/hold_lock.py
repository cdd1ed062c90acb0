#!/usr/bin/env python3
"""A second process on the installer's lock file.

hold SLOT... [--release-after SECONDS]
    takes the one-byte write locks of the slots, prints "locked PID", and keeps
    them until its standard input ends (or gives them back after SECONDS and
    prints "released").
"""
import fcntl
import os
import sys
import time

PATH = "/tmp/qsd-installer.lock"


def hold(args):
    slots = []
    release_after = None
    i = 0
    while i < len(args):
        if args[i] == "--release-after":
            release_after = float(args[i + 1])
            i += 2
        else:
            slots.append(int(args[i]))
            i += 1
    fd = os.open(PATH, os.O_WRONLY | os.O_CREAT, 0o600)
    for slot in slots:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, slot, os.SEEK_SET)
    print("locked", os.getpid(), flush=True)
    if release_after is not None:
        time.sleep(release_after)
        for slot in slots:
            fcntl.lockf(fd, fcntl.LOCK_UN, 1, slot, os.SEEK_SET)
        print("released", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    hold(sys.argv[2:])
