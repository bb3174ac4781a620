#!/usr/bin/env python3
"""Time to depth and speed on several threads: runs the bench positions to a
fixed depth with tovrik-bench -v -t N -m MB for each thread count, and prints
for each count the median over the positions of its time to depth divided by
that of one thread, its nodes per second divided by that of one thread, and
the median ratio of the nodes (all threads') each position takes to the depth.

    tools/measure/threads.py [--bench build/tovrik-bench] [--depth 13] [--hash 256]
                             [--threads 1,2,4,8] [--runs 1]

With --runs above 1 each position's time is the median of its runs. Run it
on an otherwise idle machine: the other programs' load is in the times."""
import argparse
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))  # where Parameters.txt lives
LINE = re.compile(r"^\s*(\d+) \S+\s+score\s+-?\d+ nodes\s+(\d+) ms\s+(\d+)\s")


def run_bench(bench, depth, threads, megabytes):
    """{position: (nodes, ms)} of one bench run."""
    out = subprocess.run([bench, str(depth), "-v", "-t", str(threads), "-m", str(megabytes)], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    result = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            result[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
    if not result:
        sys.exit("no position lines from %s:\n%s" % (bench, out))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default="build/tovrik-bench")
    parser.add_argument("--depth", type=int, default=13)
    parser.add_argument("--hash", type=int, default=256)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    counts = [int(t) for t in args.threads.split(",")]
    if 1 not in counts:
        counts.insert(0, 1)
    bench = os.path.abspath(args.bench)

    times = {}  # threads -> position -> median ms
    work = {}  # threads -> position -> median nodes
    speed = {}  # threads -> nodes per second over the whole list
    for threads in counts:
        runs = [run_bench(bench, args.depth, threads, args.hash) for _ in range(args.runs)]
        times[threads] = {p: statistics.median(r[p][1] for r in runs) for p in runs[0]}
        work[threads] = {p: statistics.median(r[p][0] for r in runs) for p in runs[0]}
        nodes = sum(sum(n for n, _ in r.values()) for r in runs)
        ms = sum(sum(t for _, t in r.values()) for r in runs)
        speed[threads] = nodes * 1000.0 / max(ms, 1)
        print("%3d threads: %6.1f s in all, %9.0f nodes/s" % (threads, ms / 1000.0 / args.runs, speed[threads]),
              flush=True)

    one = times[1]
    print("depth %d, Hash %d, %d run(s) a count; median over the positions of the ratio to 1 thread"
          % (args.depth, args.hash, args.runs))
    # The nodes to the depth (all threads' sum) do not follow the machine's
    # speed, which on a shared host drifts between runs: their ratio is the
    # search's overhead, and time to depth is about it over the nps ratio.
    print("threads  time-to-depth  nps    nodes-to-depth")
    for threads in counts:
        # Positions that one thread searches in under 10 ms say nothing of the others.
        kept = [p for p in one if one[p] >= 10 and p in times[threads]]
        ratios = [times[threads][p] / one[p] for p in kept]
        nodes = [work[threads][p] / max(work[1][p], 1) for p in kept]
        print("%7d  %13.3f  %5.2f  %14.3f" % (threads, statistics.median(ratios), speed[threads] / speed[1],
                                              statistics.median(nodes)))


if __name__ == "__main__":
    main()
