#!/usr/bin/python3
"""Drives a program on a terminal of its own (a pseudo-terminal) through a
walk: waits for a text to appear, types a line, sends Ctrl-D or Ctrl-C, and
keeps everything the terminal showed in a transcript.

Usage: terminal.py WALK TRANSCRIPT -- COMMAND...

WALK is a file of steps, one a line (blank lines and lines starting with #
are skipped):
    expect TEXT      wait until TEXT appears after the previous match
    type TEXT        type TEXT and Enter ("type" alone: an empty line)
    press TEXT       type TEXT without Enter (a key for a pager)
    eof              Ctrl-D at the start of a line (the end of input)
    interrupt        Ctrl-C (SIGINT to the program's process group), once the
                     program waits in a read of its standard input, so that
                     the signal interrupts that read
    run COMMAND      run a shell command meanwhile (it must succeed)
    exit STATUS      wait for the program to end with STATUS
    ends STATUS      the same, but fail as soon as the program waits for
                     input instead (a question where none may come): it reads
                     its input and has written nothing for a few seconds
Texts may hold \\n and \\t. Nothing sleeps for a fixed time: each wait ends
as soon as its text appears (or the program ends), with an upper bound of
TERMINAL_TIMEOUT seconds (600 by default) so that a broken walk cannot
hang CI. On a failure the end of the transcript is printed and the status
is 1.
"""

import os
import pty
import select
import signal
import subprocess
import sys
import time

TIMEOUT = float(os.environ.get("TERMINAL_TIMEOUT", "600"))
# How long a program that reads its input must have been silent for "ends"
# to take it as waiting for an answer.
QUIET = 5.0


class Terminal:
    def __init__(self, command, transcript):
        self.transcript = open(transcript, "wb")
        self.output = b""
        self.position = 0
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = "xterm"
            try:
                os.execvp(command[0], command)
            finally:
                os._exit(127)

    def _read(self, deadline):
        """Reads what the program wrote; False once it has ended and nothing is left."""
        wait = max(0.0, deadline - time.monotonic())
        ready, _, _ = select.select([self.fd], [], [], min(wait, 1.0))
        if not ready:
            self._reap(block=False)
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self._reap(block=True)
            return False
        self.output += data
        self.transcript.write(data)
        self.transcript.flush()
        return True

    def _reap(self, block):
        if self.status is not None:
            return
        pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
        if pid:
            self.status = os.waitstatus_to_exitcode(status)

    def expect(self, text):
        wanted = text.encode()
        deadline = time.monotonic() + TIMEOUT
        while True:
            found = self.output.find(wanted, self.position)
            if found >= 0:
                self.position = found + len(wanted)
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %r" % text)
            if not self._read(deadline) and self.output.find(wanted, self.position) < 0:
                raise AssertionError("the program ended (status %s) before %r" % (self.status, text))

    def reading(self):
        """Whether the program's main thread is blocked reading descriptor 0
        (None once it has ended)."""
        read_call = {"x86_64": "0", "aarch64": "63"}.get(os.uname().machine, "0")
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                words = f.read().split()
        except OSError:
            return None
        return len(words) > 1 and words[0] == read_call and int(words[1], 16) == 0

    def wait_reading(self):
        """Waits until the program's main thread blocks reading descriptor 0."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.reading() is not False:
                return
            # Keep the terminal drained meanwhile.
            self._read(time.monotonic() + 0.01)
        raise AssertionError("the program never waited for input")

    def send(self, data):
        os.write(self.fd, data)

    def finish(self, expected, no_input=False):
        deadline = time.monotonic() + TIMEOUT
        # A read that has just been answered by typed text is not a wait: the
        # program waits for input when it reads and has been silent a while.
        silent_since = time.monotonic()
        while self.status is None:
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                raise AssertionError("the program did not end")
            if no_input and self.reading() and time.monotonic() - silent_since > QUIET:
                raise AssertionError("the program waits for input instead of ending")
            before = len(self.output)
            self._read(min(deadline, time.monotonic() + 0.2) if no_input else deadline)
            if len(self.output) != before:
                silent_since = time.monotonic()
        # Whatever is left on the terminal goes to the transcript too.
        while True:
            try:
                ready, _, _ = select.select([self.fd], [], [], 0)
                if not ready:
                    break
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            self.output += data
            self.transcript.write(data)
        if self.status != expected:
            raise AssertionError("exit status %s, expected %s" % (self.status, expected))


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t")


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.stderr.write(__doc__)
        return 2
    walk, transcript, command = sys.argv[1], sys.argv[2], sys.argv[4:]
    with open(walk) as steps:
        lines = [line.rstrip("\n") for line in steps]
    terminal = Terminal(command, transcript)
    number = 0
    try:
        for number, line in enumerate(lines, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            verb, _, argument = line.partition(" ")
            if verb == "expect":
                terminal.expect(unescape(argument))
            elif verb == "type":
                terminal.send(unescape(argument).encode() + b"\r")
            elif verb == "press":
                terminal.send(unescape(argument).encode())
            elif verb == "eof":
                terminal.send(b"\x04")
            elif verb == "interrupt":
                terminal.wait_reading()
                terminal.send(b"\x03")
            elif verb == "run":
                done = subprocess.run(argument, shell=True)
                if done.returncode != 0:
                    raise AssertionError("the command failed with status %d" % done.returncode)
            elif verb == "exit":
                terminal.finish(int(argument))
            elif verb == "ends":
                terminal.finish(int(argument), no_input=True)
            else:
                raise AssertionError("unknown step %r" % verb)
    except AssertionError as failure:
        tail = terminal.output[-1500:].decode(errors="replace")
        sys.stderr.write("%s, step %d (%s): %s\n--- the terminal's last output ---\n%s\n---\n"
                         % (walk, number, line, failure, tail))
        if terminal.status is None:
            os.kill(terminal.pid, signal.SIGKILL)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
