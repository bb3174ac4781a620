#!/usr/bin/env python3
"""Nodes a second of two engine binaries, run alternately (A B, B A, ...).

Without --hash each run is the bench ("Nodes/second:" line); with --hash MB
each run is a fixed-node search of three middlegame positions at that
"Hash" size, the speed read from the last info line of each. Prints every
pair and the median of the ratios A/B.

    reports/robustness/nps_pairs.py build/tovrik OTHER/tovrik --pairs 20
    reports/robustness/nps_pairs.py build/tovrik OTHER/tovrik --pairs 20 --hash 256
"""
import argparse
import statistics
import subprocess

FENS = [
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "r1bqkb1r/pp3ppp/2n1pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R w KQkq - 0 6",
]


def bench_nps(engine):
    out = subprocess.run([engine, "bench"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Nodes/second:"):
            return int(line.split()[1])
    raise RuntimeError("no Nodes/second line from " + engine)


def search_nps(engine, hash_mb, nodes):
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    p.stdin.write("uci\nsetoption name Hash value %d\nisready\n" % hash_mb)
    total_nodes = total_ms = 0
    for fen in FENS:
        p.stdin.write("position fen %s\ngo nodes %d\n" % (fen, nodes))
        p.stdin.flush()
        last = None
        for line in p.stdout:
            if line.startswith("info") and " nodes " in line and " time " in line:
                last = line.split()
            if line.startswith("bestmove"):
                break
        total_nodes += int(last[last.index("nodes") + 1])
        total_ms += int(last[last.index("time") + 1])
    p.stdin.write("quit\n")
    p.stdin.flush()
    p.wait()
    return total_nodes * 1000 // max(total_ms, 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--hash", type=int, default=0, help="Hash in MB for fixed-node searches instead of the bench")
    parser.add_argument("--nodes", type=int, default=1500000)
    args = parser.parse_args()
    run = (lambda e: search_nps(e, args.hash, args.nodes)) if args.hash else bench_nps
    ratios = []
    for i in range(args.pairs):
        speeds = {}
        for engine in ([args.a, args.b] if i % 2 == 0 else [args.b, args.a]):
            speeds[engine] = run(engine)
        ratios.append(speeds[args.a] / speeds[args.b])
        print(i + 1, speeds[args.a], speeds[args.b], flush=True)
    what = "Hash %d MB searches" % args.hash if args.hash else "bench"
    print("median ratio A/B over %d pairs (%s): %.4f (min %.4f, max %.4f)"
          % (len(ratios), what, statistics.median(ratios), min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
