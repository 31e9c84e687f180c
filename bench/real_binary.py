"""Drives the real grimwell binary on a pseudo-terminal, as a user in a
terminal would, and times what the user waits for.

A Session starts `grimwell` in a fresh directory whose SPELL.INI points at a
catalogue, with an 80x25 pseudo-terminal as its controlling terminal and
TERM=xterm-256color. A thread reads everything the program writes, so it
never waits on a full terminal. Keys are typed into the terminal; a step ends
when the program is back waiting for a key with no time limit (blocked in
ppoll with no timeout, as /proc/PID/syscall shows) after it has run at least
once since the keys were typed. Each step gives its wall time, the program's
CPU time (/proc/PID/schedstat, in nanoseconds) and the bytes written to the
terminal.
"""

import fcntl
import os
import struct
import subprocess
import tempfile
import termios
import threading
import time
from pathlib import Path

PPOLL = {"x86_64": 271, "aarch64": 73}.get(os.uname().machine, 271)


class Step:
    def __init__(self, wall, cpu, out_bytes):
        self.wall = wall  # seconds
        self.cpu = cpu  # seconds
        self.bytes = out_bytes


class Session:
    def __init__(self, binary, catalogue, cols=80, rows=25, term="xterm-256color"):
        self.dir = tempfile.mkdtemp(prefix="grimwell-real-")
        cat = str(Path(catalogue).resolve()) + "/"
        Path(self.dir, "SPELL.INI").write_bytes(
            ("INDEX=%s\r\nSPELLS=%s\r\nGOTHIC=NO\r\n" % (cat, cat)).encode())
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        env = dict(os.environ, TERM=term, COLORTERM="")

        def child_setup():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen([str(Path(binary).resolve())], cwd=self.dir, stdin=slave,
                                     stdout=slave, stderr=slave, env=env, preexec_fn=child_setup,
                                     close_fds=True)
        os.close(slave)
        self.pid = self.proc.pid
        self.lock = threading.Lock()
        self.received = 0
        self.stop = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.wait_idle(0)

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.received += len(data)

    def _schedstat(self):
        with open("/proc/%d/schedstat" % self.pid) as f:
            fields = f.read().split()
        return int(fields[0]), int(fields[2])  # run time in ns, times scheduled

    def _waiting_for_key(self):
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                fields = f.read().split()
        except OSError:
            return False
        # ppoll(fds, nfds, timeout = NULL, ...)
        return len(fields) > 3 and fields[0] == str(PPOLL) and int(fields[3], 16) == 0

    def wait_idle(self, runs_before, timeout=600.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("grimwell ended (code %s)" % self.proc.returncode)
            if self._waiting_for_key() and self._schedstat()[1] > runs_before:
                # Still waiting once the reader has taken what was written.
                time.sleep(0.002)
                if self._waiting_for_key():
                    return
            time.sleep(0.0002)
        raise RuntimeError("grimwell did not come back to a key wait")

    def rss_kb(self, field):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return -1

    def type(self, keys, quiet=0.0):
        """Types keys and waits for the program to wait for the next: a Step.
        The wall time runs from the keys to the moment the program is seen
        waiting again (to within about 0.2 ms). With quiet, the bytes are
        counted once the terminal has had nothing for that many seconds, so
        that what the reader had not yet taken counts for these keys."""
        cpu0, runs0 = self._schedstat()
        with self.lock:
            bytes0 = self.received
        t0 = time.perf_counter()
        os.write(self.master, keys.encode("latin-1"))
        self.wait_idle(runs0)
        wall = time.perf_counter() - t0 - 0.002  # less the settling pause
        cpu1, _ = self._schedstat()
        with self.lock:
            out = self.received - bytes0
        while quiet > 0:
            time.sleep(quiet)
            with self.lock:
                now = self.received - bytes0
            if now == out:
                break
            out = now
        return Step(wall, (cpu1 - cpu0) / 1e9, out)

    def keys(self, *seq):
        """Types each key in turn, each waited for; the Steps."""
        return [self.type(k) for k in seq]

    def close(self):
        if self.proc.poll() is None:
            try:
                os.write(self.master, b"BY")
                self.proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
        try:
            os.close(self.master)
        except OSError:
            pass
        subprocess.run(["rm", "-rf", self.dir], check=False)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def load_index(session, name):
    """File / Load index of NAME: the Step of the load (Enter to the count
    message), after which the message is closed."""
    session.keys("F", "L")
    for c in name:
        session.type(c)
    step = session.type("\r")
    session.type("\r")
    return step


def grep(session, keywords):
    """Tools / Grep of the keywords: the Step of the run (Enter to the main
    window back)."""
    session.keys("T", "G")
    for c in keywords:
        session.type(c)
    return session.type("\r")


def sort_by_name(session):
    """Tools / Sort, by name, ascending: the Step of the sort."""
    session.keys("T", "S", "N")
    return session.type("A")


def mark_all(session):
    """Mark / Tag / All: every spell tagged."""
    session.keys("M", "T")
    return session.type("A")


def write_to_disk(session, content, name):
    """Write / Disk of the tagged spells' names (content "N") or
    descriptions ("D") to the file NAME in the session's directory: the Step
    of the run (Enter to the "Done." message), after which the message is
    closed."""
    session.keys("W", "D", content)
    for c in name:
        session.type(c)
    step = session.type("\r")
    session.type("\r")
    return step


def child_cpu(cmd, stdout):
    """Wall and CPU time (user + system) of one run of a command."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=stdout, stderr=subprocess.DEVNULL)
    _, _, ru = os.wait4(p.pid, 0)
    p.returncode = 0
    return time.perf_counter() - t0, ru.ru_utime + ru.ru_stime
