"""A UCI program on pipes, shared by the Python tools: lines are read with a
timeout, so that a program that hangs or dies is reported instead of
blocking the tool. The program may run through an emulator (wine, qemu,
node: its command words go before the program's), in a working directory
and an environment of its own."""
import os
import select
import subprocess
import time


class UciProcess:
    def __init__(self, argv, cwd=None, emulator=(), env=None, stderr=subprocess.DEVNULL):
        self.proc = subprocess.Popen(list(emulator) + list(argv), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, cwd=cwd, env=env, bufsize=0)
        self.buffer = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def send_batch(self, lines):
        """The lines in one write, as a script that batches its commands does."""
        self.proc.stdin.write("".join(line + "\n" for line in lines).encode())
        self.proc.stdin.flush()

    def _read_chunk(self, deadline, timeout):
        """More output into the buffer; False once the program has closed it."""
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no reply within %.0f s" % timeout)
        ready, _, _ = select.select([self.proc.stdout], [], [], left)
        if not ready:
            return True
        chunk = os.read(self.proc.stdout.fileno(), 65536)
        self.buffer += chunk
        return bool(chunk)

    def read_line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            if not self._read_chunk(deadline, timeout):
                raise EOFError("the program ended")
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def wait_for(self, prefix, timeout=60.0, whole=False):
        """Every line up to and including the first that starts with prefix.
        The timeout bounds the wait for each line, or with whole the wait in
        all (a search that hangs may go on printing lines)."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic() if whole else timeout
            if left <= 0:
                raise TimeoutError("no %s within %.0f s" % (prefix, timeout))
            line = self.read_line(left)
            seen.append(line)
            if line.startswith(prefix):
                return seen

    def start(self, options=()):
        """The uci handshake, then each "NAME=VALUE" option, then isready."""
        self.send("uci")
        self.wait_for("uciok")
        for option in options:
            name, _, value = option.partition("=")
            self.send("setoption name %s value %s" % (name, value))
        self.send("isready")
        self.wait_for("readyok")

    def new_game(self, position):
        """ucinewgame, then "position POSITION" ("startpos ..." or "fen ..."),
        waited for with isready, so that a search after it starts from a
        cleared engine."""
        self.send("ucinewgame")
        self.send("position " + position)
        self.send("isready")
        self.wait_for("readyok")

    def read_to_end(self, timeout=60.0):
        """Ends the program's input, as a GUI that exits does, and returns
        every line left until the program ends."""
        self.proc.stdin.close()
        deadline = time.monotonic() + timeout
        while self._read_chunk(deadline, timeout):
            pass
        self.proc.wait(timeout=max(1.0, deadline - time.monotonic()))
        text, self.buffer = self.buffer.decode(errors="replace"), b""
        lines = text.split("\n")
        return [line.rstrip("\r") for line in (lines[:-1] if lines[-1] == "" else lines)]

    def close(self, timeout=5.0):
        """Sends quit; True when the program ended by itself within the
        timeout, False when it had to be killed."""
        try:
            self.send("quit")
            self.proc.wait(timeout=timeout)
            return True
        except Exception:
            self.kill()
            return False

    def kill(self):
        self.proc.kill()
        self.proc.wait()


def run_session(argv, lines, timeout=60.0, **kwargs):
    """A whole session at once: the lines sent, the input ended, and every
    line the program printed until it ended (kwargs as for UciProcess)."""
    engine = UciProcess(argv, **kwargs)
    for line in lines:
        engine.send(line)
    return engine.read_to_end(timeout)
