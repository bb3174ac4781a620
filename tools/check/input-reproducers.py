#!/usr/bin/env python3
"""Hostile-input reproducers against one engine binary, each bounded by a
timeout: batched commands whose stop or ponderhit belongs to a queued go,
a perft served while it counts, a stop behind a backlog of queued lines,
a long EvalFile path, weights files without numbers, non-finite weight
values and absurd weights that push the static evaluation to the mate
scores. Prints one line per measurement.

    tools/check/input-reproducers.py ENGINE [--threads 1,4,8] [--work DIR] [--skip-weights]

Run it pinned for the times to mean anything (taskset -c 12-14 ...). The
engine starts in DIR (default: the repository root, for Parameters.txt).
"""
import argparse
import os
import shutil
import sys
import tempfile
import threading
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402

ROOT = os.path.dirname(TOOLS)


def now():
    return time.monotonic()


def engine(args, threads):
    p = UciProcess([args.engine], cwd=args.work)
    p.start(["Threads=%d" % threads] if threads > 1 else [])
    return p


def batch(p, lines):
    try:
        p.send_batch(lines)
    except (BrokenPipeError, ValueError):
        pass  # the engine was ended before it read everything


def wait_until(p, prefix, timeout):
    """The lines up to the first that starts with prefix, or None when it
    does not come within timeout seconds in all (a search that hangs goes
    on printing its lines, so a wait for each line would never end)."""
    try:
        return p.wait_for(prefix, timeout, whole=True)
    except (TimeoutError, EOFError):
        return None


def reply_after(p, timeout):
    """Seconds until the next bestmove, or None when none comes in time."""
    start = now()
    return None if wait_until(p, "bestmove", timeout) is None else now() - start


def fmt(t):
    return "none in time" if t is None else "%.3f s" % t


def batched(args, threads):
    for queued, control in (("go infinite", "stop"), ("go ponder wtime 1000 btime 1000", "ponderhit")):
        p = engine(args, threads)
        start = now()
        batch(p, ["position startpos", "go depth 14", "position startpos moves e2e4", queued, control])
        first = reply_after(p, 60)
        second = reply_after(p, 10) if first is not None else None
        print("threads %d  go depth 14 + queued '%s' + %s: first reply %s, queued reply %s after it" %
              (threads, queued, control, fmt(first), fmt(second)))
        p.kill()
        del start


def perft(args, threads):
    p = engine(args, threads)
    p.send("position startpos")
    p.send("go perft 8")
    time.sleep(0.5)
    start = now()
    p.send("isready")
    ready = None if wait_until(p, "readyok", 60) is None else now() - start
    start = now()
    p.send("stop")
    lines = wait_until(p, "Nodes searched", 90)
    stopped = None if lines is None else now() - start
    tail = [l for l in lines or [] if l.startswith("info string perft") or l.startswith("Nodes")]
    print("threads %d  go perft 8: readyok after %s, stop answered after %s %s" %
          (threads, fmt(ready), fmt(stopped), tail))
    p.kill()
    p = engine(args, threads)
    p.send("position startpos")
    p.send("go perft 64")
    time.sleep(0.3)
    start = now()
    quit_time = "%.3f s" % (now() - start) if p.close(timeout=10) else "not within 10 s"
    print("threads %d  go perft 64 then quit: exit after %s" % (threads, quit_time))


def backlog(args, threads):
    for count, line in ((1000, "position startpos"), (10000, "position startpos"),
                        (1500000 // 18, "position startpos"), (10000, "isready")):
        p = engine(args, threads)
        p.send("position startpos")
        p.send("go infinite")
        time.sleep(0.2)
        start = now()
        # Written by a thread while the replies are read: the engine's own
        # output (a readyok a line, or a line for each line it drops) must
        # not fill the pipe back while this waits to write.
        writer = threading.Thread(target=batch, args=(p, [line] * count + ["stop"]))
        writer.start()
        t = reply_after(p, 150)
        print("threads %d  stop behind %d queued '%s' lines (%d bytes): reply after %s" %
              (threads, count, line, count * (len(line) + 1), fmt(t)), flush=True)
        p.kill()
        writer.join()


def lines_of(p, command, until, timeout=20):
    p.send(command)
    p.send("isready")
    seen = p.wait_for("readyok", timeout)
    return [l for l in seen[:-1] if until(l)]


def weights(args):
    tmp = tempfile.mkdtemp()
    try:
        # A path past 4000 characters: nested folders of 200 characters each.
        folder = tmp
        while len(folder) < 3800:
            folder = os.path.join(folder, "d" * 200)
        os.makedirs(folder)
        longpath = os.path.join(folder, "Parameters.txt")
        shutil.copy(os.path.join(ROOT, "Parameters.txt"), longpath)
        p = UciProcess([args.engine], cwd=args.work)
        p.start()
        said = lines_of(p, "setoption name EvalFile value " + longpath, lambda l: l.startswith("info string"))
        print("EvalFile path of %d characters: %s" % (len(longpath), [s[:60] + " ... " + s[-50:] for s in said]))
        for name, text in (("empty", ""), ("hello", "hello world\n"), ("short", "<EG_DOUBLED_PAWN_PENALTY> -30\n")):
            path = os.path.join(tmp, name + ".txt")
            with open(path, "w") as f:
                f.write(text)
            before = lines_of(p, "position startpos moves e2e4\neval", lambda l: l.startswith("Score"))
            said = lines_of(p, "setoption name EvalFile value " + path, lambda l: True)
            after = lines_of(p, "position startpos moves e2e4\neval", lambda l: l.startswith("Score"))
            print("EvalFile %s file: %s; eval %s" % (name, said, "unchanged" if before == after else "CHANGED"))
        for value in ("1e400", "nan", "inf", "-1e400"):
            said = lines_of(p, "setoption name KingOpening.0 value " + value, lambda l: True)
            shown = lines_of(p, "weights", lambda l: l.startswith("KingOpening.0,"))
            print("setoption KingOpening.0 value %s: %s; weights: %s" % (value, said, shown))
        p.close()

        # Every number -5000, every slider 200, as first tried; then a file
        # built to bring the evaluation to the mate scores: the shipped file
        # with the pawn tables at their extremes, the piece tables at -200
        # and the passed-pawn factors at 5.
        sliders = ["Piece Squares", "Mobility", "King Attack", "Shelter and Storm", "Pawn Structure",
                   "Passed Pawns", "Rooks and Queens", "Minor Pieces", "Endgame King"]
        flat = os.path.join(tmp, "flat.txt")
        with open(flat, "w") as f:
            f.write("-5000\n" * 126)
        with open(os.path.join(ROOT, "Parameters.txt")) as f:
            text = f.read()
        built = {"PawnOpening": "5000 -5000", "PawnEndgame": "5000 -5000", "OP_PASSED_PAWN": "5",
                 "EG_PASSED_PAWN": "5"}
        for name in ("KnightOpening", "KnightEndgame", "BishopOpening", "BishopEndgame", "RookOpening",
                     "QueenOpening", "QueenEndgame"):
            built[name] = None
        for name, value in built.items():
            at = text.index("<%s>" % name) + len(name) + 2
            end = at
            while end < len(text) and text[end] in "-0123456789. \t":
                end += 1
            count = len(text[at:end].split())
            text = text[:at] + " " + (value or " ".join(["-200"] * count)) + " " + text[end:]
        extreme = os.path.join(tmp, "extreme.txt")
        with open(extreme, "w") as f:
            f.write(text)
        fens = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                "r1bq1rk1/pp3ppp/2n1pn2/3p4/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
                "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
                "4k3/8/PPPPPPPP/8/8/8/8/RNBQKBNR w - - 0 1",
                "4k3/8/PPPPPPPP/8/8/8/8/RNBQKBNR b - - 0 1"]
        for label, options in (("every number -5000, sliders 200", ["EvalFile=" + flat] + [s + "=200" for s in sliders]),
                               ("pawn tables 5000 -5000, pieces -200, passed 5", ["EvalFile=" + extreme])):
            p = UciProcess([args.engine], cwd=args.work)
            p.start(options)
            evals, mates = [], []
            for fen in fens:
                for l in lines_of(p, "position fen %s\neval" % fen, lambda l: l.startswith("Score (White)")):
                    evals.append(int(l.split()[-1]))
                p.send("go depth 1")
                for l in p.wait_for("bestmove", 30):
                    if " score mate " in l:
                        mates.append(fen.split()[1] + " to move: " + l.split(" score ")[1].split(" hashfull")[0])
            print("%s: evals (White) %s; depth-1 mate scores: %s" % (label, evals, mates or "none"))
            p.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("engine")
    ap.add_argument("--threads", default="1,4,8")
    ap.add_argument("--work", default=ROOT)
    ap.add_argument("--skip-weights", action="store_true")
    ap.add_argument("--only", default="batched,perft,backlog,weights")
    sys.stdout.reconfigure(line_buffering=True)
    args = ap.parse_args()
    only = args.only.split(",")
    for threads in [int(t) for t in args.threads.split(",")]:
        if "batched" in only:
            batched(args, threads)
        if "perft" in only:
            perft(args, threads)
        if "backlog" in only:
            backlog(args, threads)
    if "weights" in only and not args.skip_weights:
        weights(args)


if __name__ == "__main__":
    main()
