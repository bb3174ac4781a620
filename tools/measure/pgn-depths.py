#!/usr/bin/env python3
"""Average search depth and time per move of each engine in a match runner's
PGN (move comments "{SCORE/DEPTH TIMEs}"), over moves 6 to 40 of each game, so
that two weights files can be compared for the depth they reach at equal time;
then, over all moves, how many replies of each engine came without a depth
and a score (a GUI shows no evaluation for those).

    tools/measure/pgn-depths.py GAMES.pgn
"""
import re
import sys
from collections import defaultdict

# Every move has a comment; one without a score (a reply before any info
# line, "{/0 0.001s}") still passes the turn, but counts for neither average.
COMMENT = re.compile(r"\{([^}]*)\}")
SCORED = re.compile(r"[+-]?(?:M?[0-9.]+)/(\d+) ([0-9.]+)s")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    depth = defaultdict(int)
    seconds = defaultdict(float)
    moves = defaultdict(int)
    replies = defaultdict(int)
    unscored = defaultdict(int)
    names = {}
    text = open(sys.argv[1], errors="replace").read()
    for game in text.split("[Event ")[1:]:
        for colour in ("White", "Black"):
            found = re.search(r'\[%s "([^"]*)"\]' % colour, game)
            names[colour] = found.group(1) if found else colour
        start = re.search(r'\[FEN "[^"]* ([wb]) [^"]* (\d+)"\]', game)
        side = 0 if not start or start.group(1) == "w" else 1
        number = int(start.group(2)) if start else 1
        body = game[game.find("\n\n"):]
        for comment in COMMENT.finditer(body):
            found = SCORED.match(comment.group(1))
            name = names["White" if side == 0 else "Black"]
            replies[name] += 1
            unscored[name] += 0 if found else 1
            if found and 6 <= number <= 40:
                depth[name] += int(found.group(1))
                seconds[name] += float(found.group(2))
                moves[name] += 1
            if side == 1:
                number += 1
            side ^= 1
    for name in sorted(moves):
        print("%-12s moves %6d  average depth %.2f  average time %.3f s" %
              (name, moves[name], depth[name] / moves[name], seconds[name] / moves[name]))
    for name in sorted(replies):
        print("%-12s replies %6d  without a depth and score %d" % (name, replies[name], unscored[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
