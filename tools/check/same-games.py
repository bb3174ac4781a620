#!/usr/bin/env python3
"""The engine started in build/ with EvalFile pointing at the repository's
Parameters.txt against the same binary started in the repository root, as a
GUI or a match runner starts them: fastchess at a fixed depth, every engine
restarted for each game, each opening played with both colours. With the
same weights the two games of an opening are the same moves with the same
node counts. With --edited, build/'s engine gets a file whose pawn table is
twice as steep instead, and the games part.

  tools/check/same-games.py [--edited] [--rounds 3] [--depth 10]

Run from the repository root after a build; fastchess on PATH."""
import argparse
import os
import re
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--edited", action="store_true")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--depth", type=int, default=10)
    p.add_argument("--fastchess", default=shutil.which("fastchess") or "fastchess")
    args = p.parse_args()
    engine = os.path.join(ROOT, "build", "tovrik")
    with tempfile.TemporaryDirectory() as work:
        weights = os.path.join(ROOT, "Parameters.txt")
        if args.edited:
            with open(weights) as fh:
                text = fh.read().replace("<PawnOpening> 7.15", "<PawnOpening> 14.3")
            weights = os.path.join(work, "edited.txt")
            with open(weights, "w") as fh:
                fh.write(text)
        pgn = os.path.join(work, "games.pgn")
        subprocess.run([args.fastchess,
                        "-engine", "cmd=" + engine, "name=in-build", "dir=" + os.path.join(ROOT, "build"),
                        "option.EvalFile=" + os.path.relpath(weights, os.path.join(ROOT, "build")),
                        "-engine", "cmd=" + engine, "name=in-root", "dir=" + ROOT,
                        "-each", "tc=inf", "depth=%d" % args.depth, "option.Hash=16", "restart=on",
                        "-openings", "file=" + os.path.join(ROOT, "data", "openings.epd"), "format=epd",
                        "order=sequential", "-rounds", str(args.rounds), "-games", "2", "-repeat",
                        "-concurrency", "1", "-pgnout", "file=" + pgn, "nodes=true"],
                       cwd=work, check=True, stdout=subprocess.DEVNULL)
        with open(pgn) as fh:
            games = [g for g in fh.read().split("[Event ") if g.strip()]
    for i in range(0, len(games), 2):
        a, b = games[i], games[i + 1]
        moves = [re.sub(r"\{[^}]*\}|\d+\.+", "", g.split("\n\n", 1)[1]).split() for g in (a, b)]
        moves = [[m for m in ms if m not in ("1-0", "0-1", "1/2-1/2", "*")] for ms in moves]
        nodes = [[int(n) for n in re.findall(r"n=(\d+)", g)] for g in (a, b)]
        print("opening %d: %d plies, nodes %d (in-build white) and %d (in-root white): %s"
              % (i // 2 + 1, len(moves[0]), sum(nodes[0]), sum(nodes[1]),
                 "the same game" if moves[0] == moves[1] and nodes[0] == nodes[1] else "different games"))


if __name__ == "__main__":
    main()
