#!/usr/bin/env python3
"""Clock table: how long the engine binary thinks on "go wtime T btime T"
for a range of clocks T, from one position, and how deep it gets. A time
plan that stops spending a clock as it runs low shows here as replies that
fall towards nothing over a range of T.

For every clock the engine gets "ucinewgame", the position and "isready";
once "readyok" has arrived the time runs from the go line to the "bestmove"
line. Printed per clock: the median reply over the repeats, the fastest and
slowest, and the depth of the last "info ... depth" line (the median).

  tools/measure/clocktable.py [--engine PATH] [--workdir DIR] [--position TEXT]
                              [--clocks T1,T2,...] [--increment MS] [--repeat N]
                              [--option NAME=VALUE]...
"""
import argparse
import os
import re
import statistics
import sys
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402

DEFAULT_POSITION = "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"
DEFAULT_CLOCKS = "850,870,880,900,1000,2900,2930,2950,2970,3000,3200,4000"
DEPTH_RE = re.compile(r"\bdepth (\d+)")


def reply(engine, position, clock, increment):
    engine.new_game(position)
    go = "go wtime %d btime %d" % (clock, clock)
    if increment:
        go += " winc %d binc %d" % (increment, increment)
    start = time.monotonic()
    engine.send(go)
    lines = engine.wait_for("bestmove")
    ms = (time.monotonic() - start) * 1000.0
    depth = 0
    for line in lines:
        m = DEPTH_RE.search(line)
        if line.startswith("info") and m:
            depth = int(m.group(1))
    return ms, depth


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "tovrik"))
    parser.add_argument("--workdir", default=None, help="working directory (default: the engine's folder)")
    parser.add_argument("--position", default=DEFAULT_POSITION, help="text after 'position '")
    parser.add_argument("--clocks", default=DEFAULT_CLOCKS)
    parser.add_argument("--increment", type=int, default=0)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--option", action="append", default=[], help="NAME=VALUE, set after uci")
    args = parser.parse_args()

    engine_path = os.path.abspath(args.engine)
    engine = UciProcess([engine_path], cwd=args.workdir or os.path.dirname(engine_path))
    engine.start(args.option)
    clocks = [int(c) for c in args.clocks.split(",")]
    print("engine %s, position %s, increment %d ms, %d repeats%s" % (
        args.engine, args.position, args.increment, args.repeat,
        "".join(", " + o for o in args.option)))
    print("| T (ms) | reply median (ms) | fastest | slowest | depth |")
    print("|---|---|---|---|---|")
    for clock in clocks:
        runs = [reply(engine, args.position, clock, args.increment) for _ in range(args.repeat)]
        times = [r[0] for r in runs]
        print("| %d | %.1f | %.1f | %.1f | %d |" % (clock, statistics.median(times), min(times),
                                                   max(times), statistics.median(r[1] for r in runs)))
    engine.close()


if __name__ == "__main__":
    main()
