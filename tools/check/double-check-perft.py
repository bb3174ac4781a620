#!/usr/bin/env python3
"""Cross-checks tovrik-perft against Debian's stockfish on double checks.

Plays random games with stockfish as the move generator (seeded), keeps
every position reached in which the side to move is in double check, and
compares the perft counts of tovrik-perft with stockfish's "go perft" at
the given depth. Every such position is reachable, so tovrik must accept
it. Usage: tools/check/double-check-perft.py [POSITIONS] [DEPTH] [SEED]
(defaults 300, 4, 1); needs build/tovrik-perft; installs stockfish.
"""
import os
import random
import shutil
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402
STOCKFISH = shutil.which("stockfish") or "/usr/games/stockfish"


def ensure_stockfish():
    if os.path.exists(STOCKFISH):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "stockfish"], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


class Stockfish:
    """Stockfish's perft and board display, through the shared UCI driver."""

    def __init__(self):
        self.p = UciProcess([STOCKFISH])
        self.p.start()

    def perft(self, fen, depth):
        """(divide lines as a dict, total) of the position."""
        self.p.send("position fen " + fen)
        self.p.send("go perft %d" % depth)
        lines = self.p.wait_for("Nodes searched")
        moves = {}
        for line in lines:
            if ": " in line and not line.startswith("Nodes"):
                move, count = line.split(": ")
                moves[move] = int(count)
        return moves, int(lines[-1].split(": ")[1])

    def board(self, fen, moves=()):
        self.p.send("position fen " + fen + (" moves " + " ".join(moves) if moves else ""))
        self.p.send("d")
        lines = self.p.wait_for("Checkers:")
        fen_line = next(l for l in lines if l.startswith("Fen: "))
        return fen_line[5:], lines[-1][len("Checkers:"):].split()


def main():
    wanted = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    ensure_stockfish()
    perft_tool = os.path.join(ROOT, "build", "tovrik-perft")
    sf = Stockfish()
    start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    found = {}
    games = 0
    while len(found) < wanted and games < 200000:
        games += 1
        fen = start
        for _ in range(rng.randint(20, 160)):
            legal, _ = sf.perft(fen, 1)
            if not legal:
                break
            # Look for double checks among a few candidate moves of each position.
            for move in rng.sample(sorted(legal), min(len(legal), 6)):
                after, checkers = sf.board(fen, [move])
                if len(checkers) >= 2:
                    key = " ".join(after.split()[:4])
                    found.setdefault(key, after)
            fen, _ = sf.board(fen, [rng.choice(sorted(legal))])
        print("games %d, double checks %d" % (games, len(found)), file=sys.stderr)
    failures = 0
    nodes = 0
    for fen in list(found.values())[:wanted]:
        _, expected = sf.perft(fen, depth)
        out = subprocess.run([perft_tool, "--fen", fen, str(depth)], capture_output=True, text=True).stdout
        total = next((int(l.split()[1]) for l in out.splitlines() if l.startswith("total ")), None)
        nodes += expected
        if total != expected:
            failures += 1
            print("MISMATCH %s: stockfish %d, tovrik %s\n%s" % (fen, expected, total, out.strip()[:300]))
    count = min(wanted, len(found))
    print("%d double-check positions, perft %d: %d agree, %d differ (%d leaves)" %
          (count, depth, count - failures, failures, nodes))
    sf.p.close()
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
