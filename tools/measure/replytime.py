#!/usr/bin/env python3
"""Reply-time benchmark: how long the engine binary takes to answer a "go"
whose limit is (nearly) spent at once, over a file of positions.

For every position and case the engine gets "ucinewgame", the position and
"isready"; once "readyok" has arrived the clock starts at the go line (for
"infinite" at the "stop" sent 20 ms after it) and stops when the "bestmove"
line has been read. Reported per case: worst, median, 99th percentile and
the number of replies over the goal, the worst positions, and for "go nodes"
the node count of the last info line (searches that end within their first
two iterations print none).

  tools/measure/replytime.py [--engine PATH] [--positions FILE] [--case NAME]...
                             [--repeat N] [--goal MS] [--out FILE]

Positions: one FEN per line; blank lines and lines starting with '#' are
skipped, and anything after the sixth field (EPD operations) is ignored.

  tools/measure/replytime.py --generate N --seed S [--stockfish PATH]

prints N positions reached by seeded random legal play (8 to 80 plies, from
the start position and four perft test positions in turn), with Stockfish
listing the legal moves ("go perft 1") and writing the FEN ("d").
"""
import argparse
import os
import random
import re
import statistics
import sys
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402

CASES = {
    "movetime1": "go movetime 1",
    "clock30": "go wtime 30 btime 30",
    "nodes1000": "go nodes 1000",
    "stop20": "go infinite",  # "stop" 20 ms later; timed from the stop
}

START_FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
]

MOVE_RE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$")
NODES_RE = re.compile(r"\bnodes (\d+)")


def read_positions(path):
    fens = []
    with open(path) as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) < 4:
                continue
            fens.append(" ".join(fields[:6]) if len(fields) >= 6 else " ".join(fields[:4]) + " 0 1")
    return fens


def measure(engine, fen, case):
    engine.new_game("fen " + fen)
    go = CASES[case]
    start = time.monotonic()
    engine.send(go)
    if case == "stop20":
        time.sleep(0.020)
        start = time.monotonic()
        engine.send("stop")
    lines = engine.wait_for("bestmove")
    ms = (time.monotonic() - start) * 1000.0
    nodes = None
    for line in lines:
        m = NODES_RE.search(line)
        if line.startswith("info") and m:
            nodes = int(m.group(1))
    reply = lines[-1].split()
    if len(reply) < 2 or not re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?$", reply[1]):
        raise ValueError("malformed reply %r to %r on %s" % (lines[-1], go, fen))
    return ms, nodes


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def benchmark(args):
    fens = read_positions(args.positions)
    engine = UciProcess([os.path.abspath(args.engine)], cwd=args.workdir)
    engine.start()
    out = open(args.out, "w") if args.out else None
    if out:
        out.write("case\tms\tnodes\tfen\n")
    print("%d positions from %s, engine %s" % (len(fens), args.positions, args.engine))
    for case in args.case or list(CASES):
        results = []
        for _ in range(args.repeat):
            for fen in fens:
                ms, nodes = measure(engine, fen, case)
                results.append((ms, nodes, fen))
                if out:
                    out.write("%s\t%.2f\t%s\t%s\n" % (case, ms, "" if nodes is None else nodes, fen))
        times = [r[0] for r in results]
        over = sum(1 for t in times if t >= args.goal)
        print("%-10s %-22s worst %7.2f ms  median %6.2f ms  p99 %6.2f ms  >= %g ms: %d of %d"
              % (case, CASES[case] + (" + stop" if case == "stop20" else ""), max(times),
                 statistics.median(times), percentile(times, 0.99), args.goal, over, len(times)))
        for ms, nodes, fen in sorted(results, key=lambda r: -r[0])[:3]:
            print("           %7.2f ms  %s" % (ms, fen))
        if case == "nodes1000":
            counted = [r[1] for r in results if r[1] is not None]
            if counted:
                print("           nodes (last info line): worst %d, median %d, in %d of %d searches"
                      % (max(counted), statistics.median(counted), len(counted), len(results)))
            else:
                print("           no search printed an info line (all ended within two iterations)")
    engine.close()
    if out:
        out.close()


def generate(args):
    rng = random.Random(args.seed)
    sf = UciProcess([args.stockfish])
    sf.start()
    seen = set()
    made = 0
    attempt = 0
    while made < args.generate:
        start = START_FENS[attempt % len(START_FENS)]
        attempt += 1
        plies = rng.randint(8, 80)
        moves = []
        for _ in range(plies):
            sf.send("position fen %s moves %s" % (start, " ".join(moves)))
            sf.send("go perft 1")
            legal = sorted(m.group(1) for m in map(MOVE_RE.match, sf.wait_for("Nodes searched")) if m)
            if not legal:
                break
            moves.append(rng.choice(legal))
        sf.send("position fen %s moves %s" % (start, " ".join(moves)))
        sf.send("go perft 1")
        if not any(MOVE_RE.match(l) for l in sf.wait_for("Nodes searched")):
            continue  # mate or stalemate: nothing to search
        sf.send("d")
        fen = next(l[5:] for l in sf.wait_for("Fen: ") if l.startswith("Fen: "))
        sf.wait_for("Checkers:")
        key = " ".join(fen.split()[:4])
        if key in seen:
            continue
        seen.add(key)
        print(fen)
        made += 1
    sf.close()


def main():
    root = ROOT
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=os.path.join(root, "build", "tovrik"))
    p.add_argument("--workdir", default=root, help="the engine's working directory (Parameters.txt)")
    p.add_argument("--positions", default=os.path.join(root, "data", "replytime.epd"))
    p.add_argument("--case", action="append", choices=list(CASES))
    p.add_argument("--repeat", type=int, default=1)
    p.add_argument("--goal", type=float, default=50.0)
    p.add_argument("--out", help="tab-separated file with every measurement")
    p.add_argument("--generate", type=int, default=0)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--stockfish", default="/usr/games/stockfish")
    args = p.parse_args()
    if args.generate:
        generate(args)
    else:
        benchmark(args)


if __name__ == "__main__":
    sys.exit(main())
