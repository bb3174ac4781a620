#!/usr/bin/env python3
"""How a slider changes the play, from a fastchess PGN of one engine against
another: for each player, per game, the share of games in which it castled
and the move of its castling, its pawn moves, pawn moves onto the
opponent's half and f-, g- and h-pawn moves in its first 40 moves, its
pawn moves to its sixth or seventh rank and promotions in the whole game,
its checks and captures, the average length of its games and its wins.

  tools/measure/pgn-style.py GAMES.pgn [...]"""
import re
import sys
from collections import defaultdict


def games(path):
    with open(path) as fh:
        text = fh.read()
    for chunk in text.split("[Event ")[1:]:
        tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', chunk))
        body = chunk.split("\n\n", 1)[1] if "\n\n" in chunk else ""
        body = re.sub(r"\{[^}]*\}", " ", body)
        fen = tags.get("FEN", "")
        white_first = " b " not in fen
        moves = [m for m in body.split() if not re.match(r"^\d+\.+$", m) and m not in ("1-0", "0-1", "1/2-1/2", "*")]
        yield tags, moves, white_first


def main(paths):
    stats = defaultdict(lambda: defaultdict(float))
    for path in paths:
        for tags, moves, white_first in games(path):
            players = (tags["White"], tags["Black"]) if white_first else (tags["Black"], tags["White"])
            for side in (0, 1):
                name = players[side]
                own = moves[side::2]
                # White moves first unless the opening position has Black to move.
                white = (side == 0) == white_first
                s = stats[name]
                s["games"] += 1
                s["plies"] += len(moves)
                castle = next((i for i, m in enumerate(own) if m.startswith("O-O")), None)
                if castle is not None:
                    s["castled"] += 1
                    s["castle_move"] += castle + 1
                first = own[:40]
                pawn = [m for m in first if m[0] in "abcdefgh"]
                s["pawn"] += len(pawn)
                far = 0
                for m in pawn:
                    rank = re.findall(r"[1-8]", m)
                    if rank and (int(rank[-1]) >= 5 if white else int(rank[-1]) <= 4):
                        far += 1
                s["pawn_far"] += far
                s["pawn_fgh"] += sum(m[0] in "fgh" for m in pawn)
                deep = 0
                for m in own:
                    rank = re.findall(r"[1-8]", m)
                    if m[0] in "abcdefgh" and rank and (int(rank[-1]) in (6, 7) if white else int(rank[-1]) in (2, 3)):
                        deep += 1
                s["pawn_deep"] += deep
                s["promotions"] += sum("=" in m for m in own)
                s["checks"] += sum("+" in m for m in own)
                s["captures"] += sum("x" in m for m in own)
            result = tags.get("Result")
            for colour, name in (("1-0", tags["White"]), ("0-1", tags["Black"])):
                stats[name]["wins"] += result == colour
    print("%-18s %5s %6s %8s %7s %6s %8s %6s %6s %6s %6s %8s %5s"
          % ("player", "games", "plies", "castled", "castle@", "pawns", "pawns>4", "f-h", "to6-7", "promo",
             "checks", "captures", "wins"))
    for name, s in sorted(stats.items()):
        g = s["games"]
        print("%-18s %5d %6.1f %7.0f%% %7.1f %6.1f %8.1f %6.1f %6.2f %6.2f %6.1f %8.1f %5d"
              % (name, g, s["plies"] / g, 100 * s["castled"] / g, s["castle_move"] / max(1, s["castled"]),
                 s["pawn"] / g, s["pawn_far"] / g, s["pawn_fgh"] / g, s["pawn_deep"] / g, s["promotions"] / g,
                 s["checks"] / g, s["captures"] / g, s["wins"]))


if __name__ == "__main__":
    main(sys.argv[1:])
