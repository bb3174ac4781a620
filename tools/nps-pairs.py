#!/usr/bin/env python3
"""Nodes a second of two engine builds, side by side: each pair runs both
binaries one after the other (the order swapping from pair to pair), so that
the load of the machine falls on both alike; the figure is the median of the
pairs' ratios NEW/BASE, both of the nodes a second that the engine reports
(wall clock) and of nodes per second of the process's own CPU time, which a
loaded machine disturbs far less. Two workloads: the bench ("BIN bench", its own
Nodes/second), and positions outside it (a sample of an EPD file, each
searched to a node limit over UCI, nodes over the engine's reported time).

  tools/nps-pairs.py BASE NEW [--pairs 20] [--epd data/sts.epd] [--positions 16]
                     [--nodes 400000]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_process import UciProcess  # noqa: E402


def cpu_seconds(proc):
    """Waits for the process and returns the CPU time it used (user + system)."""
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    return usage.ru_utime + usage.ru_stime


def bench_nps(binary):
    """(signature nodes, reported nodes/s, nodes per CPU second)."""
    proc = subprocess.Popen([binary, "bench"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    text = proc.stdout.read()
    cpu = cpu_seconds(proc)
    nodes = re.search(r"Nodes searched: (\d+)", text)
    nps = re.search(r"Nodes/second: (\d+)", text)
    if not nodes or not nps:
        raise RuntimeError("%s bench: no Nodes searched / Nodes/second line" % binary)
    return int(nodes.group(1)), int(nps.group(1)), int(nodes.group(1)) / cpu


def positions_nps(binary, fens, nodes):
    """Total nodes over total reported time, total nodes per CPU second of the
    process, and the per-position node counts (which must not differ between
    builds of the same search)."""
    engine = UciProcess([binary])
    engine.send("uci")
    engine.wait_for("uciok")
    total_nodes, total_ms, counts = 0, 0, []
    for fen in fens:
        engine.send("ucinewgame")
        engine.send("position fen " + fen)
        engine.send("isready")
        engine.wait_for("readyok")
        engine.send("go nodes %d" % nodes)
        last = None
        for line in engine.wait_for("bestmove", timeout=120):
            if line.startswith("info") and " nodes " in line and " time " in line:
                last = line
        if last is None:
            raise RuntimeError("%s: no info line with nodes and time" % binary)
        n = int(re.search(r" nodes (\d+)", last).group(1))
        ms = int(re.search(r" time (\d+)", last).group(1))
        total_nodes += n
        total_ms += ms
        counts.append(n)
    engine.send("quit")
    cpu = cpu_seconds(engine.proc)
    return total_nodes * 1000.0 / max(total_ms, 1), total_nodes / cpu, counts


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
    parser.add_argument("--epd", default=os.path.join(os.path.dirname(__file__), "..", "data", "sts.epd"))
    parser.add_argument("--positions", type=int, default=16)
    parser.add_argument("--nodes", type=int, default=400000)
    parser.add_argument("--no-bench", action="store_true", help="positions only")
    args = parser.parse_args()
    fens = sample_fens(args.epd, args.positions)
    ratios = {"bench": [], "bench-cpu": [], "positions": [], "positions-cpu": []}
    signatures, node_counts = set(), {}
    for pair in range(args.pairs):
        order = [args.base, args.new] if pair % 2 == 0 else [args.new, args.base]
        result = {}
        for binary in order:
            r = {}
            if not args.no_bench:
                nodes, r["bench"], r["bench-cpu"] = bench_nps(binary)
                signatures.add((binary, nodes))
            r["positions"], r["positions-cpu"], counts = positions_nps(binary, fens, args.nodes)
            node_counts.setdefault(binary, counts)
            if node_counts[binary] != counts:
                print("warning: %s searched other node counts than in its first pair" % binary)
            result[binary] = r
        line = "pair %2d:" % (pair + 1)
        for key in ratios:
            if key in result[args.new]:
                ratios[key].append(result[args.new][key] / result[args.base][key])
                line += "  %s %.3f" % (key, ratios[key][-1])
        print(line + "  (positions %.0f vs %.0f nps)" % (result[args.new]["positions"],
                                                        result[args.base]["positions"]), flush=True)
    if node_counts[args.base] != node_counts[args.new]:
        print("note: the two builds searched different node counts on the positions")
    print("signatures:", sorted(signatures))
    for key, values in ratios.items():
        if values:
            print("%-13s median ratio %.3f  (min %.3f, max %.3f, %d pairs)" % (
                key, statistics.median(values), min(values), max(values), len(values)))
    print("positions: %d of %s at %d nodes each" % (len(fens), os.path.basename(args.epd), args.nodes))

if __name__ == "__main__":
    main()
