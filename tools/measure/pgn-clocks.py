#!/usr/bin/env python3
"""Clock summary of a match runner's PGN written with the time left after
each move (fastchess "-pgnout ... timeleft=true": move comments
"{SCORE/DEPTH TIMEs, tl=LEFTs}"): per engine its games, wins, draws and
losses, the smallest clock it had left after a move (and in which game),
and the games it lost on time, with the count of each termination.

A move that came without any info line gets the comment "{/0 0.000s,
tl=0.000s}" from fastchess: no score, no depth and a clock of 0 that the
next move's comment contradicts. Such comments are not read as clocks.

    tools/measure/pgn-clocks.py GAMES.pgn
"""
import re
import sys
from collections import Counter, defaultdict

COMMENT = re.compile(r"\{([^}]*)\}")
LEFT = re.compile(r"tl=([0-9.]+)s")


def tag(game, name):
    found = re.search(r'\[%s "([^"]*)"\]' % name, game)
    return found.group(1) if found else ""


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    record = defaultdict(lambda: [0, 0, 0])  # wins, draws, losses
    smallest = {}
    on_time = Counter()
    terminations = Counter()
    text = open(sys.argv[1], errors="replace").read()
    games = text.split("[Event ")[1:]
    for number, game in enumerate(games, 1):
        names = (tag(game, "White"), tag(game, "Black"))
        result = tag(game, "Result")
        termination = tag(game, "Termination")
        terminations[termination] += 1
        for side, name in enumerate(names):
            won = result == ("1-0" if side == 0 else "0-1")
            lost = result == ("0-1" if side == 0 else "1-0")
            if result in ("1-0", "0-1", "1/2-1/2"):
                record[name][0 if won else 2 if lost else 1] += 1
            if lost and termination == "time forfeit":
                on_time[name] += 1
        fen = tag(game, "FEN")
        side = 1 if len(fen.split()) > 1 and fen.split()[1] == "b" else 0
        body = game[game.find("\n\n"):]
        for comment in COMMENT.finditer(body):
            left = LEFT.search(comment.group(1))
            if left and not comment.group(1).startswith("/"):
                ms = float(left.group(1)) * 1000.0
                name = names[side]
                if name not in smallest or ms < smallest[name][0]:
                    smallest[name] = (ms, number)
            side ^= 1
    print("%d games; terminations: %s" % (len(games), ", ".join(
        "%s %d" % (t or "(none)", c) for t, c in terminations.most_common())))
    for name in sorted(record):
        w, d, l = record[name]
        games_played = w + d + l
        score = (w + d / 2.0) / games_played if games_played else 0.0
        least = smallest.get(name)
        print("%-10s W/D/L %d/%d/%d  score %.1f%%  smallest clock left %s  time losses %d" % (
            name, w, d, l, 100.0 * score,
            "%.0f ms (game %d)" % least if least else "unknown", on_time[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
