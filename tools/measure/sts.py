#!/usr/bin/env python3
"""Strategic Test Suite score of a UCI engine: each position is searched for
a fixed time and the move played earns the points the suite gives it (10 for
the best move, 0 for a move it does not list). Prints the points of each
theme (100 positions, 1000 points) and the total.

  tools/measure/sts.py [--engine PATH] [--workdir DIR] [--suite FILE] [--movetime MS]
                       [--jobs N] [--option NAME=VALUE]... [--first N]

The engine runs with one thread and 16 MB of hash unless --option says
otherwise; --workdir is its working directory, so Tovrik reads the
Parameters.txt found there (the repository root by default).
"""
import argparse
import collections
import multiprocessing
import os
import re
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402

OP_RE = re.compile(r'\b(id|c8|c9) "([^"]*)"')


def read_suite(path):
    """(fen, theme, {uci move: points}) for each position of an STS file."""
    positions = []
    names = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 5:
                continue
            ops = dict(OP_RE.findall(line))
            moves, points = ops.get("c9", "").split(), ops.get("c8", "").split()
            if not moves or len(moves) != len(points):
                continue
            # One theme is spelt two ways in the suite: its "STS(vN.0)" tag
            # is the key, the first spelling its name.
            name = re.sub(r"\.\d+$", "", ops.get("id", "?"))
            tag = re.match(r"STS\(v[\d.]+\)", name)
            theme = names.setdefault(tag.group(0) if tag else name, name)
            positions.append((" ".join(fields[:4]) + " 0 1", theme, dict(zip(moves, map(int, points)))))
    return positions


def search_block(task):
    block, args = task
    engine = UciProcess([os.path.abspath(args.engine)], cwd=args.workdir)
    engine.start(["Threads=1", "Hash=16"] + args.option)
    played = []
    for fen, _, _ in block:
        engine.send("ucinewgame")
        engine.send("position fen " + fen)
        engine.send("go movetime %d" % args.movetime)
        reply = engine.wait_for("bestmove", timeout=30 + args.movetime / 1000.0)[-1].split()
        played.append(reply[1] if len(reply) > 1 else "")
    engine.close()
    return played


def main():
    root = ROOT
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=os.path.join(root, "build", "tovrik"))
    p.add_argument("--workdir", default=root)
    p.add_argument("--suite", default=os.path.join(root, "data", "sts.epd"))
    p.add_argument("--movetime", type=int, default=200)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--option", action="append", default=[])
    p.add_argument("--first", type=int, default=0, help="only the first N positions")
    args = p.parse_args()
    positions = read_suite(args.suite)
    if args.first:
        positions = positions[:args.first]
    if not positions:
        print("no positions with c8 and c9 points in %s" % args.suite)
        return 2
    # Interleaved blocks give every process a share of each theme.
    blocks = [positions[i::args.jobs] for i in range(args.jobs)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(search_block, [(b, args) for b in blocks])
    played = {}
    for i, moves in enumerate(results):
        for k, move in enumerate(moves):
            played[i + k * args.jobs] = move
    # Themes in the order of the suite.
    points = collections.OrderedDict()
    for i, (_, theme, table) in enumerate(positions):
        got = table.get(played[i], 0)
        entry = points.setdefault(theme, [0, 0, 0])
        entry[0] += got
        entry[1] += 10
        entry[2] += got == 10
    for theme, (got, most, best) in points.items():
        print("%-45s %5d of %5d  (best move %d times)" % (theme, got, most, best))
    total = sum(v[0] for v in points.values())
    print("total %d of %d at %d ms a position, %s" %
          (total, sum(v[1] for v in points.values()), args.movetime, args.engine))
    return 0


if __name__ == "__main__":
    sys.exit(main())
