#!/usr/bin/env python3
"""A second process on the installer's lock file.

hold SLOT... [--release-on-line]
    takes the one-byte write locks of the slots, prints "locked PID", and keeps
    them until its standard input ends (or gives them back when a line arrives
    there and prints "released").
holder SLOT
    prints the id of the process that holds the slot, 0 when none does.
"""
import fcntl
import os
import struct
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


def holder(slot):
    try:
        fd = os.open(PATH, os.O_RDWR)
    except FileNotFoundError:
        print(0)
        return
    # struct flock: l_type, l_whence, l_start, l_len, l_pid
    query = struct.pack("@hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, slot, 1, 0)
    kind, _, _, _, pid = struct.unpack("@hhqqi4x", fcntl.fcntl(fd, fcntl.F_GETLK, query))
    print(0 if kind == fcntl.F_UNLCK else pid)


if __name__ == "__main__":
    if sys.argv[1] == "holder":
        holder(int(sys.argv[2]))
    else:
        hold(sys.argv[2:])
