#!/usr/bin/env python3
"""The UCI conversation of an engine on pipes, for the WebAssembly engine under
node, whose input reaches it only through the host's event loop: each case
below fails if the search holds input back (isready, stop, ponderhit, quit
during a search), if a line split across writes is lost, or if the engine's
file system is not the real one (EvalFile). Every reply is waited for with a
timeout. The engine command is TOVRIK_ENGINE_COMMAND (split as by a shell),
started in the source tree (a native 32-bit build passes it too)."""
import os
import shlex
import sys
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from lib.uci_process import UciProcess  # noqa: E402

COMMAND = shlex.split(os.environ.get("TOVRIK_ENGINE_COMMAND", "node build-wasm/tovrik.js"))
failures = []
checks = 0


def engine():
    e = UciProcess(COMMAND, cwd=SOURCE)
    e.start()
    return e


def check(name, condition, detail=""):
    global checks
    checks += 1
    print("%s %s%s" % ("ok  " if condition else "FAIL", name, (": " + detail) if detail and not condition else ""))
    if not condition:
        failures.append(name)


def lines_until(e, prefix, timeout=30.0):
    return e.wait_for(prefix, timeout)


def case(function):
    """Runs one case on a fresh engine; a timeout or an early end is a failure."""
    e = None
    try:
        e = engine()
        function(e)
    except (TimeoutError, EOFError, OSError) as fault:
        check(function.__name__, False, str(fault))
    finally:
        if e:
            e.close()
    return function


@case
def handshake(e):
    e.send("uci")
    seen = lines_until(e, "uciok")
    check("uci lists Hash with the 32-bit bound", "option name Hash type spin default 16 min 8 max 1024" in seen)
    e.send("isready")
    check("isready answered", lines_until(e, "readyok")[-1] == "readyok")


@case
def infinite_search_reads_input(e):
    e.send("position startpos")
    e.send("go infinite")
    lines_until(e, "info depth 5")
    e.send("isready")
    seen = lines_until(e, "readyok")
    check("isready answered during go infinite", not any(l.startswith("bestmove") for l in seen))
    # A command split across two writes: the first part waits in the line
    # buffer while the search goes on.
    e.proc.stdin.write(b"isre")
    e.proc.stdin.flush()
    time.sleep(0.2)
    e.send("ady")
    seen = lines_until(e, "readyok")
    check("a line written in two parts is read whole", not any(l.startswith("bestmove") for l in seen))
    sent = time.monotonic()
    e.send("stop")
    reply = lines_until(e, "bestmove", timeout=10)[-1]
    check("stop answered with a move", len(reply.split()) >= 2 and reply.split()[1] != "(none)", reply)
    print("     stop to bestmove: %.0f ms" % (1000 * (time.monotonic() - sent)))


@case
def perft_reads_input(e):
    e.send("position startpos")
    e.send("go perft 8")
    time.sleep(0.5)
    e.send("isready")
    lines_until(e, "readyok")
    e.send("stop")
    seen = lines_until(e, "Nodes searched", timeout=10)
    check("go perft serves isready and stops on stop", any(l.startswith("info string perft stopped") for l in seen))


@case
def ponderhit_turns_to_the_clock(e):
    e.send("position startpos moves e2e4")
    e.send("go ponder wtime 2000 btime 2000")
    lines_until(e, "info depth 3")
    e.send("ponderhit")
    lines_until(e, "bestmove", timeout=10)
    check("ponderhit: the clock ends the search", True)


@case
def clock_search(e):
    e.send("ucinewgame")
    e.send("position startpos moves e2e4 e7e5 g1f3")
    sent = time.monotonic()
    e.send("go wtime 3000 btime 3000 winc 100 binc 100")
    reply = lines_until(e, "bestmove", timeout=10)[-1]
    check("go with a clock replies in time", time.monotonic() - sent < 3.0 and len(reply.split()[1]) >= 4, reply)


@case
def quit_during_search(e):
    e.send("position startpos")
    e.send("go infinite")
    lines_until(e, "info depth 4")
    e.send("quit")
    try:
        code = e.proc.wait(timeout=10)
    except Exception:
        code = None
    check("quit during go infinite ends the engine", code == 0, "exit status %s" % code)


@case
def end_of_input_during_search(e):
    e.send("position startpos")
    e.send("go infinite")
    lines_until(e, "info depth 4")
    e.proc.stdin.close()
    try:
        code = e.proc.wait(timeout=10)
    except Exception:
        code = None
    check("the end of input during go infinite ends the engine", code == 0, "exit status %s" % code)


@case
def weights_from_the_real_file_system(e):
    e.send("uci")
    lines_until(e, "uciok")
    e.send("setoption name EvalFile value " + os.path.join(SOURCE, "Parameters.txt"))
    e.send("isready")
    seen = lines_until(e, "readyok")
    check("EvalFile reads a file by its path", any("numbers read" in l for l in seen), " | ".join(seen))


print("%d passed, %d failed" % (checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
