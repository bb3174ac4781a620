#!/usr/bin/env python3
"""Checks that two builds give the same outputs on the same weights.

For the given weights file and for COUNT copies of it whose every number is
scaled by a seeded random factor from 0.5 to 1.5, each build runs in a
folder of its own holding the file: the engine's start-up lines and its
weights dump ("PERSON INIT.txt"), the tovrik-eval line of every position of
the positions files, and the bench signature are compared; the perft counts
of tovrik-perft over data/perft.epd once (they do not read the weights).
A change meant to alter no result is so checked beyond the shipped weights.

  tools/check/same-output.py OLD_BUILD NEW_BUILD [--params FILE] [--count N]
                             [--seed S] [--perft-depth D] [--no-sessions] [--keep DIR]

OLD_BUILD and NEW_BUILD are folders holding tovrik, tovrik-eval and
tovrik-perft. Exits with 1 at the first difference (named), else 0.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess, run_session  # noqa: E402

POSITIONS = [os.path.join(ROOT, "data", name) for name in ("wac.epd", "perft.epd", "sts.epd")]
NUMBER = re.compile(r"-?\d+(\.\d+)?")


def scaled(text, rng):
    """The text with every number of the stream (outside <...>, [...] and
    after "#") multiplied by its own random factor; comments kept."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c in "<[":
            end = text.find(">" if c == "<" else "]", i)
            end = len(text) if end < 0 else end + 1
            out.append(text[i:end])
            i = end
            continue
        if c == "#":
            j = i + 1
            while j < len(text) and text[j].isdigit():
                j += 1
            out.append(text[i:j])
            i = j
            continue
        m = NUMBER.match(text, i)
        if m and (c != "-" or m.end() > i + 1):
            out.append("%.3f" % (float(m.group(0)) * rng.uniform(0.5, 1.5)))
            i = m.end()
            continue
        out.append(c)
        i += 1
    return "".join(out)


def run(argv, cwd):
    return subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=600).stdout


# A session: lines to send, with pauses (seconds) between them; the input
# ends after the last. Threaded sessions are compared by shape.
START = "position startpos moves e2e4 e7e5 g1f3 b8c6\n"
MIDDLE = "position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10\n"
SESSIONS = [
    ("multipv", False, ["uci\nsetoption name MultiPV value 3\nisready\n", START, "go depth 8\n",
                        MIDDLE, "go nodes 60000\n", "ucinewgame\nposition startpos\n", "go depth 6\n"]),
    ("ponder and ponderhit", False, [START, "go ponder wtime 100000000 btime 100000000 depth 7\n", 0.5,
                                     "ponderhit\n", MIDDLE, "go ponder depth 3\n", 0.3, "ponderhit\n"]),
    ("infinite and stop", False, [MIDDLE, "go infinite depth 6\n", 0.8, "isready\n", "stop\n",
                                  "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n", "go infinite\n", 0.3,
                                  "stop\n"]),
    ("quit during a search", True, [MIDDLE, "go infinite\n", 0.5, "quit\n", "isready\n"]),
    ("limited strength", False, ["uci\nsetoption name UCI_LimitStrength value true\n"]
     + ["setoption name UCI_Elo value %d\n%s%sgo depth 20\n" % (elo, "ucinewgame\n", pos)
        for elo in (1000, 1400, 1800, 2100) for pos in (START, MIDDLE)]),
    ("chess960", False, ["uci\nsetoption name UCI_Chess960 value true\n",
                         "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9\n",
                         "go depth 7\n",
                         "position fen 1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9\n",
                         "go depth 7\n"]),
    ("four threads, node limits", True, ["uci\nsetoption name Threads value 4\n", START, "go nodes 300000\n",
                                         MIDDLE, "go nodes 100000\n", "go depth 6\n",
                                         "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n", "go nodes 1000\n"]),
]
# Lines the clock alone decides: the current move after half a second, the
# periodic hash and speed report.
CLOCKED = re.compile(r"^info (currmove|hashfull|time \d+ nodes)")
MASKS = [(re.compile(r"\b(time|nps) \d+"), r"\1 T"), (re.compile(r"^id name .*"), "id name")]


def session(build, folder, steps):
    env = dict(os.environ, TOVRIK_STRENGTH_SEED="12345")
    engine = UciProcess([os.path.join(build, "tovrik")], cwd=folder, env=env, stderr=None)
    for step in steps:
        if isinstance(step, str):
            for line in step.splitlines():
                engine.send(line)
        else:
            time.sleep(step)
    lines = []
    for line in engine.read_to_end(timeout=120):
        if CLOCKED.match(line):
            continue
        for pattern, replacement in MASKS:
            line = pattern.sub(replacement, line)
        lines.append(line)
    return lines


def shape(lines):
    """The kinds of line of a threaded session, in order of first sight: the
    words of each line without its values and moves, and every reply."""
    seen = []
    for line in lines:
        words = line.split()
        kind = "bestmove" if words and words[0] == "bestmove" else " ".join(
            w for w in words if not re.match(r"^(-?\d+|[a-h][1-8][a-h][1-8][qrbn]?|T)$", w))
        if kind not in seen:
            seen.append(kind)
    return seen + [str(sum(1 for l in lines if l.startswith("bestmove"))) + " replies"]


def sessions(build, folder):
    got = {}
    for name, threaded, steps in SESSIONS:
        lines = session(build, folder, steps)
        got["session: " + name] = shape(lines) if threaded else lines
    return got


def outputs(build, folder, with_sessions=False):
    """What a build says with the weights file of folder (and in the UCI
    sessions, when asked)."""
    got = {"start-up lines": run_session([os.path.join(build, "tovrik")], ["isready", "quit"], timeout=600,
                                         cwd=folder)}
    with open(os.path.join(folder, "PERSON INIT.txt")) as f:
        got["PERSON INIT.txt"] = f.read()
    for path in POSITIONS:
        got["tovrik-eval " + os.path.basename(path)] = run([os.path.join(build, "tovrik-eval"), path], folder)
    bench = run([os.path.join(build, "tovrik"), "bench"], folder)
    got["bench signature"] = [l for l in bench.splitlines() if l.startswith("Nodes searched")]
    if with_sessions:
        got.update(sessions(build, folder))
    return got


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--params", default=os.path.join(ROOT, "Parameters.txt"))
    ap.add_argument("--count", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--perft-depth", type=int, default=4)
    ap.add_argument("--no-sessions", action="store_true", help="leave out the UCI sessions")
    ap.add_argument("--keep", help="folder for the weights files and outputs (default: a temporary one)")
    args = ap.parse_args()
    args.old, args.new = os.path.abspath(args.old), os.path.abspath(args.new)

    work = args.keep or tempfile.mkdtemp(prefix="same-output-")
    with open(args.params) as f:
        shipped = f.read()
    texts = [("given", shipped)]
    for k in range(args.count):
        texts.append(("scaled-%d" % (args.seed + k), scaled(shipped, random.Random(args.seed + k))))

    perft = [run([os.path.join(b, "tovrik-perft"), os.path.join(ROOT, "data", "perft.epd"),
                  str(args.perft_depth)], ROOT) for b in (args.old, args.new)]
    strip = lambda text: [l for l in text.splitlines() if not l.startswith("time ") and not l.endswith("Mnps")]
    if strip(perft[0]) != strip(perft[1]):
        print("perft differs")
        return 1
    print("perft to depth %d: the same" % args.perft_depth)

    status = 0
    for name, text in texts:
        results = []
        for side, build in (("old", args.old), ("new", args.new)):
            folder = os.path.join(work, name, side)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "Parameters.txt"), "w") as f:
                f.write(text)
            results.append(outputs(build, folder, with_sessions=name == "given" and not args.no_sessions))
        differ = [what for what in results[0] if results[0][what] != results[1][what]]
        for what in differ:
            old, new = results[0][what], results[1][what]
            old, new = (old.splitlines(), new.splitlines()) if isinstance(old, str) else (old, new)
            at = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
            print("  %s, line %d: %r against %r" % (what, at + 1, old[at] if at < len(old) else None,
                                                   new[at] if at < len(new) else None))
        lines = sum(len(v.splitlines()) if isinstance(v, str) else len(v) for v in results[0].values())
        print("%s weights: %s (%d lines compared; %s)" % (name, "DIFFER in " + ", ".join(differ) if differ
                                                          else "the same", lines,
                                                          " ".join(results[0]["bench signature"])))
        status |= 1 if differ else 0
    if not args.keep:
        shutil.rmtree(work)
    return status


if __name__ == "__main__":
    sys.exit(main())
