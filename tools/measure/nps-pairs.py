#!/usr/bin/env python3
"""Nodes a second of two engine builds, side by side, so that the load of a
busy machine falls on both alike; each figure is the median of per-pair
ratios NEW/BASE.

- bench: each pair runs "BIN bench" of both binaries one after the other
  (the order swapping from pair to pair): its Nodes/second (wall clock), and
  its nodes per second of the process's own CPU time.
- positions, outside the bench: both engines stay open on UCI and search
  each position of a sample of an EPD file to a node limit, one right after
  the other (the order swapping from search to search); a pair is one pass
  over the sample, its rate the total nodes over the total reported time.

  tools/measure/nps-pairs.py BASE NEW [--pairs 20] [--epd data/sts.epd] [--positions 16]
                             [--nodes 400000] [--hash MB] [--no-bench] [--emulator wine]

  --hash sets the UCI engines' table size for the positions (the bench
  always runs at its own 16 MB): a large table shows what its memory
  layout costs or gains. --emulator runs both binaries through a program
  (wine for the Windows builds; WINEDEBUG=-all keeps its messages out).
"""
import argparse
import os
import re
import shlex
import statistics
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402


def cpu_seconds(proc):
    """Waits for the process and returns the CPU time it used (user + system)."""
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    return usage.ru_utime + usage.ru_stime


# The program the binaries run under (--emulator), none by default.
EMULATOR = []


def bench_nps(binary):
    """(signature nodes, reported nodes/s, nodes per CPU second)."""
    proc = subprocess.Popen(EMULATOR + [binary, "bench"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    text = proc.stdout.read()
    cpu = cpu_seconds(proc)
    nodes = re.search(r"Nodes searched: (\d+)", text)
    nps = re.search(r"Nodes/second: (\d+)", text)
    if not nodes or not nps:
        raise RuntimeError("%s bench: no Nodes searched / Nodes/second line" % binary)
    return int(nodes.group(1)), int(nps.group(1)), int(nodes.group(1)) / cpu


def open_engine(binary, hash_mb):
    engine = UciProcess([binary], emulator=EMULATOR)
    engine.start(["Hash=%d" % hash_mb] if hash_mb else [])
    return engine


def search_position(engine, fen, nodes):
    """(nodes, reported milliseconds) of one search from a fresh game."""
    engine.new_game("fen " + fen)
    engine.send("go nodes %d" % nodes)
    last = None
    for line in engine.wait_for("bestmove", timeout=120):
        if line.startswith("info") and " nodes " in line and " time " in line:
            last = line
    if last is None:
        raise RuntimeError("no info line with nodes and time")
    return int(re.search(r" nodes (\d+)", last).group(1)), int(re.search(r" time (\d+)", last).group(1))


def sample_fens(path, count):
    fens = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:4]) + " 0 1")
    step = max(1, len(fens) // count)
    return fens[::step][:count]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("base")
    parser.add_argument("new")
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--epd", default=os.path.join(ROOT, "data", "sts.epd"))
    parser.add_argument("--positions", type=int, default=16)
    parser.add_argument("--nodes", type=int, default=400000)
    parser.add_argument("--hash", type=int, default=0, help="Hash in MB of the position searches")
    parser.add_argument("--no-bench", action="store_true", help="positions only")
    parser.add_argument("--emulator", default="", help="run both binaries through this program (wine)")
    args = parser.parse_args()
    EMULATOR[:] = shlex.split(args.emulator)
    fens = sample_fens(args.epd, args.positions)
    ratios = {"bench": [], "bench-cpu": [], "positions": []}
    signatures = set()
    engines = {b: open_engine(b, args.hash) for b in (args.base, args.new)}
    node_counts = {b: {} for b in engines}
    different = 0
    for pair in range(args.pairs):
        order = [args.base, args.new] if pair % 2 == 0 else [args.new, args.base]
        line = "pair %2d:" % (pair + 1)
        if not args.no_bench:
            bench = {}
            for binary in order:
                nodes, wall, cpu = bench_nps(binary)
                signatures.add((binary, nodes))
                bench[binary] = (wall, cpu)
            ratios["bench"].append(bench[args.new][0] / bench[args.base][0])
            ratios["bench-cpu"].append(bench[args.new][1] / bench[args.base][1])
            line += "  bench %.3f  bench-cpu %.3f" % (ratios["bench"][-1], ratios["bench-cpu"][-1])
        totals = {b: [0, 0] for b in engines}
        for i, fen in enumerate(fens):
            for binary in (order if i % 2 == 0 else order[::-1]):
                n, ms = search_position(engines[binary], fen, args.nodes)
                totals[binary][0] += n
                totals[binary][1] += ms
                node_counts[binary][i] = n
        different += sum(node_counts[args.base][i] != node_counts[args.new][i] for i in range(len(fens)))
        rate = {b: t[0] * 1000.0 / max(t[1], 1) for b, t in totals.items()}
        ratios["positions"].append(rate[args.new] / rate[args.base])
        print(line + "  positions %.3f (%.0f vs %.0f nps)" % (ratios["positions"][-1], rate[args.new],
                                                            rate[args.base]), flush=True)
    for engine in engines.values():
        engine.close(timeout=30)
    if different:
        print("note: the two builds searched different node counts in %d searches" % different)
    print("signatures:", sorted(signatures))
    for key, values in ratios.items():
        if values:
            print("%-9s median ratio %.3f  (min %.3f, max %.3f, %d pairs)" % (
                key, statistics.median(values), min(values), max(values), len(values)))
    print("positions: %d of %s at %d nodes each" % (len(fens), os.path.basename(args.epd), args.nodes))

if __name__ == "__main__":
    main()
