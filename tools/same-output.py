#!/usr/bin/env python3
"""Checks that two builds give the same outputs on the same weights.

For the given weights file and for COUNT copies of it whose every number is
scaled by a seeded random factor from 0.5 to 1.5, each build runs in a
folder of its own holding the file: the engine's start-up lines and its
weights dump ("PERSON INIT.txt"), the tovrik-eval line of every position of
the positions files, and the bench signature are compared; the perft counts
of tovrik-perft over data/perft.epd once (they do not read the weights).
A change meant to alter no result is so checked beyond the shipped weights.

  tools/same-output.py OLD_BUILD NEW_BUILD [--params FILE] [--count N]
                       [--seed S] [--perft-depth D] [--keep DIR]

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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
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


def run(argv, cwd, stdin=""):
    return subprocess.run(argv, cwd=cwd, input=stdin, capture_output=True, text=True, timeout=600).stdout


def outputs(build, folder):
    """What a build says with the weights file of folder."""
    got = {"start-up lines": run([os.path.join(build, "tovrik")], folder, "isready\nquit\n")}
    with open(os.path.join(folder, "PERSON INIT.txt")) as f:
        got["PERSON INIT.txt"] = f.read()
    for path in POSITIONS:
        got["tovrik-eval " + os.path.basename(path)] = run([os.path.join(build, "tovrik-eval"), path], folder)
    bench = run([os.path.join(build, "tovrik"), "bench"], folder)
    got["bench signature"] = [l for l in bench.splitlines() if l.startswith("Nodes searched")]
    return got


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--params", default=os.path.join(ROOT, "Parameters.txt"))
    ap.add_argument("--count", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--perft-depth", type=int, default=4)
    ap.add_argument("--keep", help="folder for the weights files and outputs (default: a temporary one)")
    args = ap.parse_args()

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
            results.append(outputs(build, folder))
        differ = [what for what in results[0] if results[0][what] != results[1][what]]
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
