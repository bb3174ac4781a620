#!/usr/bin/env python3
"""Labels "FEN | RESULT" lines with a teacher engine's score: each position is
searched to a fixed node count and the line becomes "FEN | RESULT | CP", CP
being the teacher's score in centipawns for White. Positions the teacher
scores as mate are dropped (no centipawn figure to fit).

    tools/weights/label-positions.py IN OUT [--engine PATH] [--nodes N] [--jobs J]
                                     [--block LINES] [--option NAME=VALUE]...

The input is cut into blocks labelled in parallel, one teacher process each;
finished blocks are kept in OUT.blocks/ so that a stopped run resumes where
it stopped. OUT is written when every block is done.
"""
import argparse
import multiprocessing
import os
import sys
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402

# A search of a few thousand nodes takes milliseconds: a teacher silent for
# this long has hung.
REPLY_SECONDS = 120


def label_block(task):
    index, lines, args, folder = task
    path = os.path.join(folder, "block-%05d.txt" % index)
    if os.path.exists(path):
        return index, 0, 0.0
    start = time.time()
    engine = UciProcess([args.engine])
    engine.start(["Threads=1", "Hash=16"] + args.option)
    out = []
    for line in lines:
        fen, _, rest = line.partition("|")
        fen = fen.strip()
        result = rest.split("|")[0].strip()
        engine.send("position fen " + fen)
        engine.send("go nodes %d" % args.nodes)
        score = None
        for reply in engine.wait_for("bestmove", timeout=REPLY_SECONDS):
            words = reply.split()
            if "score" in words and "lowerbound" not in words and "upperbound" not in words:
                at = words.index("score")
                score = (words[at + 1], int(words[at + 2]))
        if score is None or score[0] != "cp":
            continue
        cp = score[1] if fen.split()[1] == "w" else -score[1]
        out.append("%s | %s | %d\n" % (fen, result, cp))
    engine.close()
    with open(path + ".tmp", "w") as f:
        f.writelines(out)
    os.replace(path + ".tmp", path)
    return index, len(lines), time.time() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--engine", default="/usr/games/stockfish")
    parser.add_argument("--nodes", type=int, default=20000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--block", type=int, default=20000)
    parser.add_argument("--option", action="append", default=[])
    args = parser.parse_args()
    with open(args.input) as f:
        lines = [line for line in f if "|" in line]
    folder = args.output + ".blocks"
    os.makedirs(folder, exist_ok=True)
    tasks = [(i, lines[at:at + args.block], args, folder)
             for i, at in enumerate(range(0, len(lines), args.block))]
    print("%d positions in %d blocks, %d nodes each, %d processes" %
          (len(lines), len(tasks), args.nodes, args.jobs), flush=True)
    start = time.time()
    done = 0
    with multiprocessing.Pool(args.jobs) as pool:
        for index, count, seconds in pool.imap_unordered(label_block, tasks):
            done += 1
            if count:
                print("[%s] block %d: %d positions in %.0f s (%.2f ms each); %d of %d blocks" %
                      (time.strftime("%H:%M:%S", time.gmtime()), index, count, seconds,
                       1000 * seconds / count, done, len(tasks)), flush=True)
    with open(args.output + ".tmp", "w") as out:
        for i in range(len(tasks)):
            with open(os.path.join(folder, "block-%05d.txt" % i)) as f:
                out.write(f.read())
    os.replace(args.output + ".tmp", args.output)
    print("labelled %s in %.0f s" % (args.output, time.time() - start), flush=True)


if __name__ == "__main__":
    sys.exit(main())
