#!/usr/bin/python3
"""PyChess's own handling of an engine, without its window: the check its
"add engine" dialog runs on a new executable (is_uci, started in the
executable's folder), then its engine list (the discoverer, which probes
the engine for its options) and a game of two copies of the engine through
PyChess's game model, clocks and UCI player. Debian's pychess, run with
Debian's Python:

    /usr/bin/python3 tools/check/pychess-check.py ENGINE [SECONDS INCREMENT]

PyChess keeps its settings under HOME: the script gives it a scratch one.
Prints the check's answer, the engine's name and option count as PyChess
read them, and the game's moves and result; exits 1 when PyChess refuses
the engine or the game does not end."""
import asyncio
import os
import sys
import tempfile

engine_path = os.path.abspath(sys.argv[1])
secs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
incr = int(sys.argv[3]) if len(sys.argv) > 3 else 0
home = tempfile.mkdtemp(prefix="pychess-home-")
os.environ["HOME"] = home
for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
    os.environ.pop(var, None)

from pychess.Players.engineNest import discoverer, is_uci  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Utils.const import WHITE, BLACK, NORMALCHESS, reprResult  # noqa: E402
from pychess.Utils.repr import reprReason_long  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402

accepted = is_uci([engine_path])
print("add-engine check (is_uci):", "accepted" if accepted else "refused")
if not accepted:
    sys.exit(1)

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
name = "tovrik-under-test"
result = {}


async def play():
    engine = discoverer.getEngineByName(name)
    print("PyChess lists it as:", engine.get("name"), "| protocol", engine.get("protocol"),
          "| options read:", len(engine.get("options", [])))
    white = await discoverer.initPlayerEngine(engine, WHITE, 20, NORMALCHESS, secs, incr)
    black = await discoverer.initPlayerEngine(engine, BLACK, 20, NORMALCHESS, secs, incr)
    game = GameModel(TimeModel(secs, incr), NormalBoard)
    game.setPlayers([white, black])

    def ended(model, reason):
        result["result"] = reprResult[model.status]
        result["reason"] = reprReason_long.get(reason, str(reason))
        result["moves"] = [str(m) for m in model.moves]
        loop.call_soon(loop.stop)

    game.connect("game_ended", ended)
    game.start()


def discovered(_discoverer):
    asyncio.ensure_future(play())


discoverer.addEngine(name, engine_path, "uci", None, None)
discoverer.connect("all_engines_discovered", discovered)
discoverer.discover()
loop.call_later(20 * (secs + 60 * incr) + 120, loop.stop)
loop.run_forever()
if "result" not in result:
    print("the game did not end")
    sys.exit(1)
print("game of", len(result["moves"]), "plies, result", result["result"], "-", result["reason"])
print("moves:", " ".join(result["moves"]))
