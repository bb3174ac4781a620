#!/usr/bin/env python3
"""A search, then a position without a legal move, at 2, 4 and 8 threads:
counts the replies other than "bestmove 0000" (or with a line shown).

  python3 tools/check/no-move.py ENGINE
"""
import subprocess, sys
def run(binary, threads, reps=40):
    p = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    def send(s): p.stdin.write(s + "\n"); p.stdin.flush()
    def until(prefix):
        lines = []
        while True:
            l = p.stdout.readline().rstrip("\n"); lines.append(l)
            if l.startswith(prefix): return lines
    send("uci"); until("uciok"); send("setoption name Threads value %d" % threads); send("isready"); until("readyok")
    bad = 0
    for i in range(reps):
        send("position startpos moves e2e4"); send("go movetime 20"); until("bestmove")
        send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"); send("go movetime 10")
        lines = until("bestmove")
        if lines[-1] != "bestmove 0000 " or any(" pv " in l for l in lines): bad += 1
    send("quit"); p.wait()
    return bad
print(sys.argv[1], [run(sys.argv[1], t) for t in (2, 4, 8)], "of 40")
