#!/usr/bin/env python3
"""Writes data/perft960.epd: perft counts of Chess960 positions from Debian's
stockfish ("setoption name UCI_Chess960 value true", "go perft N").

The file holds the 960 start positions (Scharnagl numbers 0-959, to depth
START_DEPTH; even numbers with X-FEN castling letters KQkq, odd numbers with
Shredder-FEN file letters) and middlegame positions reached by seeded random
play (every other one written with X-FEN letters) from start positions
picked for the castling cases that differ from standard chess (king that
does not move, rook that does not move, king and rook swapping squares, a
king next to its rook). Random play keeps the kings
and the castling rooks at home and favours moves that clear the first rank,
and a position is kept once the side to move can castle. A short list of
set-up positions adds what random play does not reach: a castling rook
shielding its king from an enemy rook or queen on the first rank, and a
castling rook with another rook of the same colour beyond it (X-FEN names
the inner rook by its file). Every line is "FEN ;D1 n ;D2 n ...".

Usage: tools/check/chess960-perft.py [--out FILE] [--seed N] [--played N]
       [--start-depth D] [--deep-depth D] [--deep-limit LEAVES]
"""
import argparse
import os
import random
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import UciProcess  # noqa: E402
STOCKFISH = "/usr/games/stockfish"

KNIGHT_PAIRS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]

# Set-up positions (castling legal or deliberately illegal) that random play
# seldom or never reaches.
SET_UP = [
    # The rook on b1 shields the king on c1 from the queen on a1: O-O-O
    # (king stays, rook to d1) would expose it.
    "1r2k3/8/8/8/8/8/8/qRK4R w KB - 0 1",
    # The same with the king on d1 and the rook on c1 (king and rook swap).
    "4k3/8/8/8/8/8/8/r1RK3R w HC - 0 1",
    # King f1 and rook g1 swap on O-O with a black rook on h1 beyond the rook.
    "4k3/8/8/8/8/8/8/R4KRr w AG - 0 1",
    # Black: the rook on g8 shields the king on f8 from the rook on h8.
    "r4krR/8/8/8/8/8/8/4K3 b ag - 0 1",
    # A knight between the queen and the castling rook keeps O-O-O legal.
    "4k3/8/8/8/8/8/8/qNR1K2R w HC - 0 1",
    # Inner castling rooks with another rook of the same colour beyond them.
    "r1r1k2r/1ppppppp/8/8/8/8/1PPPPPPP/R3KR1R w FAkc - 0 1",
    "rr2k2r/1ppppppp/8/8/8/8/1PPPPPP1/RR2K1RR w BGkb - 0 1",
    "1r1k1r1r/ppppppp1/8/8/8/8/1PPPPPP1/R1RK1R1R w FCbf - 0 1",
    # King on b1 with its rook on a1 and the other on h1; c1 and d1 empty.
    "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1",
    # King on g1, rook on h1 and on a1, every square between empty.
    "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1",
    # A bishop attacks d1, which the king passes on O-O-O; then one that
    # attacks only b1, which must be empty but may be attacked.
    "r3k2r/8/8/8/8/1b6/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/b7/R3K2R w KQkq - 0 1",
]


def start_position(number):
    """The back rank of Scharnagl start position `number`, White's letters."""
    rank = [None] * 8
    n = number
    rank[2 * (n % 4) + 1] = "B"
    n //= 4
    rank[2 * (n % 4)] = "B"
    n //= 4
    free = [i for i in range(8) if rank[i] is None]
    rank[free[n % 6]] = "Q"
    n //= 6
    free = [i for i in range(8) if rank[i] is None]
    a, b = KNIGHT_PAIRS[n]
    rank[free[a]] = rank[free[b]] = "N"
    free = [i for i in range(8) if rank[i] is None]
    for i, letter in zip(free, "RKR"):
        rank[i] = letter
    return "".join(rank)


def start_fen(number, shredder):
    back = start_position(number)
    if shredder:
        files = "".join("abcdefgh"[i] for i in range(7, -1, -1) if back[i] == "R")
        rights = files.upper() + files
    else:
        rights = "KQkq"
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1" % (back.lower(), back, rights)


class Stockfish:
    def __init__(self):
        self.uci = UciProcess([STOCKFISH])
        self.uci.start(["UCI_Chess960=true", "Threads=1"])

    def perft(self, fen, depth):
        """{move: leaves} and the total."""
        self.uci.send("position fen " + fen)
        self.uci.send("go perft %d" % depth)
        moves = {}
        total = None
        for line in self.uci.wait_for("Nodes searched", timeout=3600):
            if line.startswith("Nodes searched"):
                total = int(line.split(": ")[1])
            elif ": " in line:
                move, count = line.split(": ")
                moves[move] = int(count)
        return moves, total

    def fen_after(self, fen, moves):
        self.uci.send("position fen %s moves %s" % (fen, " ".join(moves)))
        self.uci.send("d")
        lines = self.uci.wait_for("Checkers:")
        return next(l for l in lines if l.startswith("Fen: "))[5:]


def castling_moves(fen, legal):
    """The castling moves among the legal ones: the king takes its own rook."""
    placement, side = fen.split()[:2]
    rank = placement.split("/")[7 if side == "w" else 0]
    squares = []
    for c in rank:
        squares.extend([None] * int(c) if c.isdigit() else [c])
    king, rook = ("K", "R") if side == "w" else ("k", "r")
    digit = "1" if side == "w" else "8"
    home = "abcdefgh"[squares.index(king)] + digit if king in squares else None
    rooks = {"abcdefgh"[i] + digit for i, c in enumerate(squares) if c == rook}
    return [m for m in legal if home and m[:2] == home and m[2:4] in rooks]


def to_xfen(fen):
    """The same position with X-FEN castling letters: K or Q (k or q) for a
    rook that is the outermost of its colour on its side of the king."""
    fields = fen.split()
    placement = fields[0].split("/")
    letters = []
    for c in fields[2]:
        row = placement[7] if c.isupper() else placement[0]
        squares = []
        for x in row:
            squares.extend([None] * int(x) if x.isdigit() else [x])
        king, rook = ("K", "R") if c.isupper() else ("k", "r")
        if c.upper() not in "ABCDEFGH":
            letters.append(c)
            continue
        f, k = "abcdefgh".index(c.lower()), squares.index(king)
        beyond = squares[f + 1:] if f > k else squares[:f]
        outer = rook not in beyond
        letters.append(("K" if f > k else "Q") if outer else c.upper())
        if c.islower():
            letters[-1] = letters[-1].lower()
    fields[2] = "".join(letters)
    return " ".join(fields)


def home_squares(fen):
    """King and rook squares of both first ranks: the pieces random play leaves alone."""
    placement = fen.split()[0].split("/")
    keep = set()
    for row, digit in ((placement[7], "1"), (placement[0], "8")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
                continue
            if c in "KRkr":
                keep.add("abcdefgh"[f] + digit)
            f += 1
    return keep


def played_position(sf, rng, start):
    """A position some plies from start in which the side to move can castle, or None."""
    fen = start
    keep = home_squares(start)
    for ply in range(rng.randint(10, 24) + 16):
        legal, _ = sf.perft(fen, 1)
        if not legal:
            return None
        if ply >= 10 and castling_moves(fen, legal):
            return fen
        candidates = [m for m in legal if m[:2] not in keep and m[2:4] not in keep]
        if not candidates:
            return None
        clearing = [m for m in candidates if m[1] in "18"]
        move = rng.choice(clearing if clearing and rng.random() < 0.6 else candidates)
        fen = sf.fen_after(fen, [move])
    return None


def picks(numbers, case):
    return [n for n in numbers if case(start_position(n))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "perft960.epd"))
    parser.add_argument("--seed", type=int, default=960)
    parser.add_argument("--played", type=int, default=48)
    parser.add_argument("--start-depth", type=int, default=4)
    parser.add_argument("--deep-depth", type=int, default=5)
    parser.add_argument("--deep-limit", type=int, default=60000000,
                        help="leaves above which a middlegame position stops at depth deep-depth - 1")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    sf = Stockfish()

    def counts(fen, depth, limit=None):
        parts = []
        for d in range(1, depth + 1):
            _, total = sf.perft(fen, d)
            if limit is not None and total > limit and d > depth - 1:
                break
            parts.append(";D%d %d" % (d, total))
        return " ".join(parts)

    lines = []
    for n in range(960):
        fen = start_fen(n, shredder=n % 2 == 1)
        lines.append("%s %s" % (fen, counts(fen, args.start_depth)))
        print("start %d" % n, file=sys.stderr, end="\r")

    numbers = list(range(960))
    rng.shuffle(numbers)
    cases = [
        ("king g, rook h", lambda b: b[6] == "K" and b[7] == "R"),
        ("king c, rook a", lambda b: b[2] == "K" and b[0] == "R"),
        ("king b, rook a", lambda b: b[1] == "K"),
        ("rook f, king left of it", lambda b: b[5] == "R" and b.index("K") < 5),
        ("rook d, king right of it", lambda b: b[3] == "R" and b.index("K") > 3),
        ("king f, rook g", lambda b: b[5] == "K" and b[6] == "R"),
    ]
    per_case = (args.played + len(cases) - 1) // len(cases)
    played = []
    for name, case in cases:
        found = 0
        for n in picks(numbers, case):
            if found == per_case or len(played) == args.played:
                break
            fen = played_position(sf, rng, start_fen(n, shredder=True))
            if fen and fen not in played:
                played.append(fen)
                found += 1
                print("%s: %d" % (name, found), file=sys.stderr)
    # Every other played position with X-FEN letters, the rest Shredder-FEN.
    played = [to_xfen(fen) if i % 2 else fen for i, fen in enumerate(played)]
    for fen in played + SET_UP:
        lines.append("%s %s" % (fen, counts(fen, args.deep_depth, args.deep_limit)))
        print(lines[-1], file=sys.stderr)
    sf.uci.close()
    with open(args.out, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%d positions written to %s" % (len(lines), args.out), file=sys.stderr)


if __name__ == "__main__":
    main()
