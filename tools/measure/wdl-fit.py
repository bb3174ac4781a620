#!/usr/bin/env python3
"""Fits the win/draw/loss model of UCI_ShowWDL (uci/wdl.cpp) to Tovrik's games.

  tools/measure/wdl-fit.py --pgn GAMES.pgn... [--summary OUT.tsv]   read fastchess PGN
  tools/measure/wdl-fit.py --summary data/wdl-summary.tsv          refit from the table
  tools/measure/wdl-fit.py --mirror                                the integer model's W D L
                                                                   per "SCORE PHASE" input line

The PGN must be written with `-pgnout notation=uci` (the moves are replayed
for the phase without a chess library). Every move whose comment carries a
centipawn score gives one sample: the score from the mover's side, the
phase of the position it was played from (0 all pieces .. 24 none, as the
evaluation counts it) and the game's result for the mover. Games are split
by number: every fifth is held out of the fit. The samples are kept as a
table of counts per part (fit / held-out), phase and 20-centipawn score bin,
which --summary writes (from PGN) or reads (alone).

The model: win = 1 / (1 + exp(-(s - a) / b)), loss the same of -s, draw the
rest, with a and b quadratic in the material left m = (24 - phase) / 24.
It prints the engine's tables, the held-out log loss of a constant model,
of the fitted model and of the integer model as uci/wdl.cpp evaluates it
with the tables found there, and a calibration table. Needs numpy and scipy
(Debian python3-numpy, python3-scipy), except --mirror (the tests compare
it with the engine's own arithmetic).
"""
import argparse
import math
import os
import re
import sys

try:
    import numpy as np
except ImportError:  # --mirror needs neither numpy nor scipy
    np = None

BIN = 20  # centipawns per score bin
LIMIT = 1500  # scores beyond are put in the last bin
PHASES = 25
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# ---------------------------------------------------------------- PGN input


def board_from_fen(fen):
    board = {}
    rows = fen.split()[0].split("/")
    for r, row in enumerate(rows):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
            else:
                board[(7 - r) * 8 + f] = ch
                f += 1
    return board


def square(text):
    return (ord(text[1]) - ord("1")) * 8 + ord(text[0]) - ord("a")


def play(board, move):
    """Plays a coordinate move on the placement (no legality check)."""
    frm, to = square(move[0:2]), square(move[2:4])
    piece = board.pop(frm, None)
    if piece is None:
        raise ValueError("no piece on " + move[0:2])
    if piece in "Pp" and frm % 8 != to % 8 and to not in board:
        board.pop((frm // 8) * 8 + to % 8, None)  # en passant
    if piece in "Kk" and abs(frm % 8 - to % 8) == 2:
        rank = frm // 8
        rook_from, rook_to = (rank * 8 + 7, rank * 8 + 5) if to % 8 == 6 else (rank * 8, rank * 8 + 3)
        board[rook_to] = board.pop(rook_from)
    if len(move) == 5:
        piece = move[4].upper() if piece.isupper() else move[4].lower()
    board[to] = piece


def phase_of(board):
    minors = sum(1 for p in board.values() if p in "NBnb")
    rooks = sum(1 for p in board.values() if p in "Rr")
    queens = sum(1 for p in board.values() if p in "Qq")
    return min(24, max(0, 24 - minors - 2 * rooks - 4 * queens))


START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
TOKEN = re.compile(r"\{[^}]*\}|[a-h][1-8][a-h][1-8][qrbn]?|1-0|0-1|1/2-1/2|\*")
SCORE = re.compile(r"^\s*([+-]?\d+\.\d+)/\d+")


def read_games(paths):
    """Yields (fen, result, [(move, comment)]) per game."""
    for path in paths:
        with open(path) as f:
            headers, body = {}, []
            for line in f:
                if line.startswith("["):
                    if body:
                        yield headers, " ".join(body)
                        headers, body = {}, []
                    m = re.match(r'\[(\w+) "(.*)"\]', line)
                    if m:
                        headers[m.group(1)] = m.group(2)
                elif line.strip():
                    body.append(line.strip())
            if body:
                yield headers, " ".join(body)


def samples_from_pgn(paths):
    """Counts [part][phase][bin] of (wins, draws, losses) for the mover."""
    counts = np.zeros((2, PHASES, 2 * LIMIT // BIN + 1, 3), dtype=np.int64)
    games = 0
    for headers, body in read_games(paths):
        result = headers.get("Result")
        if result not in ("1-0", "0-1", "1/2-1/2"):
            continue
        fen = headers.get("FEN", START)
        board = board_from_fen(fen)
        white_to_move = fen.split()[1] == "w"
        part = 1 if games % 5 == 4 else 0
        games += 1
        white_outcome = {"1-0": 0, "1/2-1/2": 1, "0-1": 2}[result]
        pending = None  # the phase before the last move, awaiting its comment
        try:
            for tok in TOKEN.findall(body):
                if tok.startswith("{"):
                    m = SCORE.match(tok[1:])
                    if m and pending is not None:
                        cp = int(round(float(m.group(1)) * 100))
                        phase, mover_white = pending
                        outcome = white_outcome if mover_white else 2 - white_outcome
                        b = (max(-LIMIT, min(LIMIT, cp)) + LIMIT) // BIN
                        counts[part, phase, b, outcome] += 1
                    pending = None
                elif tok[0] in "abcdefgh":
                    pending = (phase_of(board), white_to_move)
                    play(board, tok)
                    white_to_move = not white_to_move
        except (ValueError, KeyError) as e:
            print("skipped a game: %s" % e, file=sys.stderr)
    return counts, games


def write_summary(path, counts, games, sources):
    with open(path, "w") as f:
        f.write("# Tovrik self-play positions for tools/measure/wdl-fit.py: %d games (%s).\n" % (games, sources))
        f.write("# part (0 fit, 1 held out: every fifth game), phase, score bin (cp, from this value, %d wide),\n" % BIN)
        f.write("# then how often the side to move won, drew and lost.\n")
        f.write("part\tphase\tscore\twins\tdraws\tlosses\n")
        for part in range(2):
            for phase in range(PHASES):
                for b in range(counts.shape[2]):
                    w, d, l = counts[part, phase, b]
                    if w + d + l:
                        f.write("%d\t%d\t%d\t%d\t%d\t%d\n" % (part, phase, b * BIN - LIMIT, w, d, l))


def read_summary(path):
    counts = np.zeros((2, PHASES, 2 * LIMIT // BIN + 1, 3), dtype=np.int64)
    games = 0
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                m = re.search(r"(\d+) games", line)
                if m and not games:
                    games = int(m.group(1))
                continue
            if line.startswith("part"):
                continue
            part, phase, score, w, d, l = (int(x) for x in line.split())
            counts[part, phase, (score + LIMIT) // BIN] = (w, d, l)
    return counts, games


# ---------------------------------------------------------------- the model


def rows(counts, part):
    """Arrays of score, phase and counts of the non-empty cells of a part."""
    p, b = np.nonzero(counts[part].sum(axis=2))
    c = counts[part, p, b].astype(float)
    return (b * BIN - LIMIT + BIN // 2).astype(float), p.astype(float), c


def coefficients(theta, phase):
    m = (24.0 - phase) / 24.0
    a = theta[0] + theta[1] * m + theta[2] * m * m
    b = theta[3] + theta[4] * m + theta[5] * m * m
    return np.maximum(a, 0.0), np.maximum(b, 5.0)


def probabilities(theta, score, phase):
    a, b = coefficients(theta, phase)
    win = 1.0 / (1.0 + np.exp(-(score - a) / b))
    loss = 1.0 / (1.0 + np.exp(-(-score - a) / b))
    draw = np.clip(1.0 - win - loss, 0.0, 1.0)
    return np.stack([win, draw, loss], axis=1)


def log_loss(prob, c):
    prob = np.clip(prob, 1e-6, 1.0)
    return float(-(c * np.log(prob)).sum() / c.sum())


def fit(counts):
    from scipy.optimize import minimize

    score, phase, c = rows(counts, 0)
    start = np.array([100.0, 0.0, 0.0, 100.0, 0.0, 0.0])
    result = minimize(lambda t: log_loss(probabilities(t, score, phase), c), start, method="Nelder-Mead",
                      options={"maxiter": 20000, "maxfev": 20000, "xatol": 1e-3, "fatol": 1e-9})
    return result.x


def engine_tables(theta):
    a, b = coefficients(theta, np.arange(PHASES, dtype=float))
    return [int(round(x)) for x in a], [int(round(x)) for x in b]


def cpp_array(name, values):
    body = ", ".join(str(v) for v in values)
    return "constexpr int32_t %s[PhaseCount] = {%s};" % (name, body)


# The integer model exactly as uci/wdl.cpp evaluates it.
LOGISTIC = [round(10000 / (1 + math.exp(-k / 8))) for k in range(97)]


def c_div(n, d):
    q = abs(n) // abs(d)
    return q if (n >= 0) == (d > 0) else -q


def int_logistic(x):
    mag = abs(x)
    k = mag // 32
    v = 10000
    if k < 96:
        v = LOGISTIC[k] + c_div((LOGISTIC[k + 1] - LOGISTIC[k]) * (mag % 32), 32)
    return 10000 - v if x < 0 else v


def int_wdl(score, phase, win_score, spread):
    def rate(s):
        return (int_logistic(c_div((s - win_score[phase]) * 256, spread[phase])) + 5) // 10

    win, loss = rate(score), rate(-score)
    draw = 1000 - win - loss
    if draw < 0:
        return win + c_div(draw, 2), 0, 1000 - win - c_div(draw, 2)
    return win, draw, loss


def shipped_tables():
    text = open(os.path.join(ROOT, "uci", "wdl.cpp")).read()
    tables = []
    for name in ("WinScore", "Spread"):
        m = re.search(name + r"\[PhaseCount\] = \{([^}]*)\}", text)
        tables.append([int(x) for x in m.group(1).replace("\n", " ").split(",") if x.strip()])
    return tables


# ---------------------------------------------------------------- report


def calibration(prob, c):
    """Predicted against observed rates in bins of the predicted expectation."""
    expected = prob[:, 0] + 0.5 * prob[:, 1]
    lines = ["expected score   positions   predicted W/D/L      observed W/D/L"]
    edges = np.linspace(0.0, 1.0, 11)
    for lo, hi in zip(edges[:-1], edges[1:]):
        sel = (expected >= lo) & ((expected < hi) | (hi == 1.0))
        n = c[sel].sum()
        if n == 0:
            continue
        pred = (prob[sel] * c[sel].sum(axis=1, keepdims=True)).sum(axis=0) / n
        obs = c[sel].sum(axis=0) / n
        lines.append("%.1f-%.1f  %14d   %4.0f %4.0f %4.0f       %4.0f %4.0f %4.0f" %
                     (lo, hi, n, *(1000 * pred), *(1000 * obs)))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--pgn", nargs="*", default=[], help="fastchess PGN files (notation=uci)")
    ap.add_argument("--summary", help="count table: written when --pgn is given, else read")
    ap.add_argument("--mirror", action="store_true", help="W D L of each SCORE PHASE line of the input")
    args = ap.parse_args()
    if args.mirror:
        tables = shipped_tables()
        for line in sys.stdin:
            if line.strip():
                score, phase = (int(x) for x in line.split())
                print("%d %d %d" % int_wdl(score, min(24, max(0, phase)), *tables))
        return

    if args.pgn:
        counts, games = samples_from_pgn(args.pgn)
        if args.summary:
            write_summary(args.summary, counts, games, ", ".join(os.path.basename(p) for p in args.pgn))
    elif args.summary:
        counts, games = read_summary(args.summary)
    else:
        ap.error("give --pgn or --summary")

    theta = fit(counts)
    win_score, spread = engine_tables(theta)
    print("games %d, positions: fit %d, held out %d" % (games, counts[0].sum(), counts[1].sum()))
    print("coefficients a = %.2f %+.2f m %+.2f m^2, b = %.2f %+.2f m %+.2f m^2 (m = (24 - phase) / 24)" %
          tuple(theta))
    print("tables for uci/wdl.cpp:")
    print(cpp_array("WinScore", win_score))
    print(cpp_array("Spread", spread))

    score, phase, c = rows(counts, 1)
    prior = counts[0].sum(axis=(0, 1)) / counts[0].sum()
    constant = np.tile(prior, (len(score), 1))
    fitted = probabilities(theta, score, phase)
    shipped = shipped_tables()
    engine = np.array([int_wdl(int(s), int(p), *shipped) for s, p in zip(score, phase)]) / 1000.0
    print("held-out log loss per position (nats):")
    print("  constant model (fit-part W/D/L %.3f/%.3f/%.3f)  %.4f" % (*prior, log_loss(constant, c)))
    print("  fitted model                                     %.4f" % log_loss(fitted, c))
    print("  integer model of uci/wdl.cpp                     %.4f" % log_loss(engine, c))
    print("held-out calibration of the integer model (permille):")
    print(calibration(engine, c))


if __name__ == "__main__":
    main()
