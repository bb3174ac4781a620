#!/usr/bin/env python3
"""A search, then a position without a legal move, at 2, 4 and 8 threads:
counts the replies other than "bestmove 0000" (or with a line shown).

  python3 tools/check/no-move.py ENGINE
"""
import os
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402


def run(binary, threads, reps=40):
    engine = UciProcess([binary])
    engine.start(["Threads=%d" % threads])
    bad = 0
    for _ in range(reps):
        engine.send("position startpos moves e2e4")
        engine.send("go movetime 20")
        engine.wait_for("bestmove")
        engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")
        engine.send("go movetime 10")
        lines = engine.wait_for("bestmove")
        if lines[-1] != "bestmove 0000 " or any(" pv " in line for line in lines):
            bad += 1
    engine.close()
    return bad


print(sys.argv[1], [run(sys.argv[1], t) for t in (2, 4, 8)], "of 40")
