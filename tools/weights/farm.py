#!/usr/bin/env python3
"""Games in batches on a Dask cluster: the weights pipeline's game chunks,
matches and SPRTs on one machine's cores or on many machines.

A batch is a unit of games with all it needs: the kit (the engine binaries
and the match runner's fallback as bytes, each engine's weights file, the
openings), shipped to each worker once, and the batch's own record (its
number, seed, openings, clock). A worker writes the kit into a scratch
folder, plays the batch there and returns the PGN with the counts: W/D/L of
the first engine and the pentanomial counts of its game pairs. The runner is
fastchess when the worker has one (FASTCHESS, else fastchess on PATH), else
the kit's tovrik-selfplay; the result says which.

The client keeps a state file keyed by batch number (state.json in the run's
folder, each batch's PGN beside it in batches/): a batch is counted once, however
often it ran, and a client started again with the same folder resumes. A
worker that dies mid-batch costs nothing (the scheduler runs the batch again
elsewhere); a batch that fails (a crash, an illegal move, a runner error) is
reported with its seed and not counted.

FARM=tcp://HOST:8786 sends the batches to a cluster (dask-scheduler on one
machine, dask-worker tcp://HOST:8786 on each); without it a local cluster of
--jobs worker processes runs them.

  tools/weights/farm.py match --dir DIR --engine name=new,weights=new.txt \\
      --engine name=base,weights=Parameters.txt --tc 10+0.1 --sprt
  tools/weights/farm.py peers --dir DIR --engine name=tovrik \\
      --engine name=toga2,cmd=/usr/games/toga2,option.OwnBook=false --games 200
  tools/weights/farm.py chunks --dir weights-work/games --chunks 170 --depth 5 \\
      --prev weights-work/prev/Parameters.txt
"""
import argparse
import hashlib
import json
import os
import random
import re
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib import sprt  # noqa: E402

# ---------------------------------------------------------------- worker side


def fastchess_on_worker():
    path = os.environ.get("FASTCHESS") or shutil.which("fastchess")
    return path if path and os.access(path, os.X_OK) else None


def unpack_kit(kit):
    """The kit's folder on this worker, written once per kit (by its id)."""
    base = os.path.join(tempfile.gettempdir(), "tovrik-farm-%d" % os.getuid())
    folder = os.path.join(base, kit["id"])
    if os.path.exists(os.path.join(folder, ".complete")):
        return folder
    os.makedirs(base, exist_ok=True)
    work = tempfile.mkdtemp(dir=base)
    for name, data in kit["files"].items():
        path = os.path.join(work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as fh:
            fh.write(data)
        if name in kit["executables"]:
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    open(os.path.join(work, ".complete"), "w").close()
    try:
        os.rename(work, folder)
    except OSError:  # another process of this worker machine was first
        shutil.rmtree(work, ignore_errors=True)
    return folder


def engine_cmd(kitdir, engine):
    """A kit file by its relative name, a program of the worker by its absolute path."""
    return engine["cmd"] if os.path.isabs(engine["cmd"]) else os.path.join(kitdir, engine["cmd"])


def limit_args_fastchess(tc):
    kind, _, value = tc.partition("=")
    if kind in ("depth", "nodes") and value:
        return ["tc=inf", "%s=%s" % (kind, value)]
    return ["tc=" + tc]


def limit_args_selfplay(tc):
    kind, _, value = tc.partition("=")
    if kind in ("depth", "nodes") and value:
        return ["--" + kind, value]
    base, _, inc = tc.partition("+")
    return ["--time", str(int(float(base) * 1000)), "--inc", str(int(float(inc or 0) * 1000))]


PGN_TAG = re.compile(r'^\[(\w+) "(.*)"\]\s*$')


def pgn_games(text):
    """The tags of each game of a PGN text, in order."""
    games, tags = [], None
    for line in text.splitlines():
        m = PGN_TAG.match(line)
        if m:
            if tags is None:
                tags = {}
                games.append(tags)
            tags[m.group(1)] = m.group(2)
        elif line.strip():
            tags = None
    return games


def points_of(game, name):
    """Points of engine `name` in a game, by the Result tag."""
    result = game.get("Result")
    white = game.get("White") == name
    if result == "1/2-1/2":
        return 0.5
    if result in ("1-0", "0-1"):
        return 1.0 if (result == "1-0") == white else 0.0
    return None


def counts_of(games, name):
    """(W/D/L of `name`, pentanomial counts of consecutive pairs) of games
    that come two by two, one opening with colours reversed."""
    wdl = [0, 0, 0]
    pent = [0] * 5
    for i in range(0, len(games) - 1, 2):
        pair = [points_of(games[i], name), points_of(games[i + 1], name)]
        for p in pair:
            wdl[0 if p == 1 else 1 if p == 0.5 else 2] += 1
        pent[int(round(2 * sum(pair)))] += 1
    return wdl, pent


def tail_of(output, lines=3):
    """What a runner said of the fault, else its last lines, on one line for
    the log."""
    all_lines = [line.strip() for line in output.strip().splitlines() if line.strip()]
    said = [line for line in all_lines if re.search(r"disconnect|crash|illegal|stall|error|not start", line, re.I)]
    return " / ".join((said or all_lines)[-lines:])


FAULTS = ("illegal move", "abandoned", "disconnect", "stall")


def play_fastchess(fastchess, kitdir, work, batch):
    argv = [fastchess]
    for e in batch["engines"]:
        argv += ["-engine", "cmd=" + engine_cmd(kitdir, e), "name=" + e["name"], "dir=" + os.path.join(kitdir, e["dir"])]
        argv += ["option.%s=%s" % kv for kv in e.get("options", {}).items()]
    argv += ["-each"] + limit_args_fastchess(batch["tc"]) + ["option.Hash=16",
             "-openings", "file=" + os.path.join(work, "openings.epd"), "format=epd", "order=sequential",
             "-rounds", str(len(batch["openings"])), "-repeat", "-concurrency", "1", "-srand", str(batch["seed"]),
             "-ratinginterval", "0", "-pgnout", "file=" + os.path.join(work, "games.pgn")]
    # fastchess keeps its config.json in the working directory.
    proc = subprocess.run(argv, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    pgn = ""
    if os.path.exists(os.path.join(work, "games.pgn")):
        with open(os.path.join(work, "games.pgn")) as fh:
            pgn = fh.read()
    games = pgn_games(pgn)
    failure = None
    for g in games:
        term = g.get("Termination", "").lower()
        if any(f in term for f in FAULTS):
            failure = "%s (%s)" % (g.get("Termination"), g.get("White") + " - " + g.get("Black"))
            break
    if failure is None and proc.returncode != 0:
        failure = "fastchess exit status %d: %s" % (proc.returncode, tail_of(proc.stdout))
    return pgn, games, failure


SELFPLAY_GAME = re.compile(r"^game (\d+) \((A|B) white\): (1-0|0-1|1/2-1/2) (.*)$")
SELFPLAY_SIDE = re.compile(r"^(A|B) .*: \+\d+ =\d+ -\d+  illegal (\d+)  crashes (\d+)")


def selfplay_pgn(batch, out):
    """The games of a tovrik-selfplay run (--verbose) as PGN: tags and result,
    the moves in coordinate notation in a comment (the runner does not write
    SAN)."""
    a, b = batch["engines"][0]["name"], batch["engines"][1]["name"]
    games, moves = [], []
    for line in out.splitlines():
        m = SELFPLAY_GAME.match(line.strip())
        if not m:
            moves = line.split()
            continue
        number, white, result, reason = m.groups()
        opening = batch["openings"][(int(number) - 1) // 2 % len(batch["openings"])]
        fen = " ".join(opening.split()[:4]) + " 0 1"
        tags = [("Event", "batch %d" % batch["number"]), ("Round", number),
                ("White", a if white == "A" else b), ("Black", b if white == "A" else a),
                ("Result", result), ("FEN", fen), ("SetUp", "1"), ("Termination", reason)]
        text = "".join('[%s "%s"]\n' % t for t in tags)
        games.append(text + "\n{%s} %s\n" % (" ".join(moves), result))
        moves = []
    return "\n".join(games)


def play_selfplay(kitdir, work, batch):
    a, b = batch["engines"]
    argv = [os.path.join(kitdir, "bin", "tovrik-selfplay"), "--engine", engine_cmd(kitdir, a),
            "--dir", os.path.join(kitdir, a["dir"]), "--opponent", engine_cmd(kitdir, b),
            "--opponent-dir", os.path.join(kitdir, b["dir"]), "--openings", os.path.join(work, "openings.epd"),
            "--verbose"] + limit_args_selfplay(batch["tc"])
    for flag, e in (("--option", a), ("--opponent-option", b)):
        for kv in [("Hash", "16")] + list(e.get("options", {}).items()):
            argv += [flag, "%s=%s" % kv]
    proc = subprocess.run(argv, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    pgn = selfplay_pgn(batch, proc.stdout)
    failure = None
    for line in proc.stdout.splitlines():
        m = SELFPLAY_SIDE.match(line)
        if m and (int(m.group(2)) or int(m.group(3))):
            who = a["name"] if m.group(1) == "A" else b["name"]
            failure = "%s: %s illegal moves, %s crashes" % (who, m.group(2), m.group(3))
    if failure is None and proc.returncode != 0:
        failure = "tovrik-selfplay exit status %d: %s" % (proc.returncode, tail_of(proc.stdout))
    return pgn, pgn_games(pgn), failure


def play_batch(kit, batch):
    """Plays one batch on this worker; returns its result record."""
    t0 = time.time()
    kitdir = unpack_kit(kit)
    work = tempfile.mkdtemp(prefix="batch-%d-" % batch["number"], dir=os.path.dirname(kitdir))
    result = {"number": batch["number"], "seed": batch["seed"], "worker": "%s:%d" % (socket.gethostname(), os.getpid())}
    try:
        if batch["kind"] == "chunk":
            return dict(result, **play_chunk(kitdir, work, batch), seconds=time.time() - t0)
        with open(os.path.join(work, "openings.epd"), "w") as fh:
            fh.write("".join(line + "\n" for line in batch["openings"]))
        # Weights that change from batch to batch (the tuner's) come with the
        # batch and get a folder of its own.
        engines = []
        for e in batch["engines"]:
            if "weights" in e:
                folder = os.path.join(work, "engine-" + e["name"])
                os.makedirs(folder)
                with open(os.path.join(folder, "Parameters.txt"), "wb") as fh:
                    fh.write(e["weights"])
                e = dict(e, dir=folder)
                del e["weights"]
            engines.append(e)
        batch = dict(batch, engines=engines)
        fastchess = fastchess_on_worker()
        result["runner"] = "fastchess" if fastchess else "tovrik-selfplay"
        if fastchess:
            pgn, games, failure = play_fastchess(fastchess, kitdir, work, batch)
        else:
            pgn, games, failure = play_selfplay(kitdir, work, batch)
        expected = 2 * len(batch["openings"])
        if failure is None and len(games) != expected:
            failure = "%d games of %d" % (len(games), expected)
        if failure is None and any(points_of(g, batch["engines"][0]["name"]) is None for g in games):
            failure = "a game without a result"
        result["failed"] = failure
        result["pgn"] = pgn
        if failure is None:
            result["wdl"], result["pentanomial"] = counts_of(games, batch["engines"][0]["name"])
        result["seconds"] = time.time() - t0
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def play_chunk(kitdir, work, batch):
    """A chunk of the games step: tovrik-selfplay recording the quiet
    positions; returns the record and the log."""
    argv = [os.path.join(kitdir, "bin", "tovrik-selfplay"), "--engine", os.path.join(kitdir, "bin", "tovrik"),
            "--dir", os.path.join(kitdir, "current"), "--openings", os.path.join(kitdir, "openings.epd"),
            "--record", os.path.join(work, "record.txt")] + batch["args"]
    argv = [os.path.join(kitdir, a[4:]) if a.startswith("kit:") else a for a in argv]
    proc = subprocess.run(argv, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    record = ""
    if os.path.exists(os.path.join(work, "record.txt")):
        with open(os.path.join(work, "record.txt")) as fh:
            record = fh.read()
    failed = None if proc.returncode == 0 else "tovrik-selfplay exit status %d" % proc.returncode
    return {"runner": "tovrik-selfplay", "failed": failed, "record": record, "log": proc.stdout,
            "games": len(re.findall(r"^game ", proc.stdout, re.M))}


# ---------------------------------------------------------------- client side


class FarmError(Exception):
    """A fault the user must hear of in one line (no traceback)."""


def make_kit(files, executables):
    """The kit record: files by relative name (bytes), the executable ones,
    and an id from their contents (a worker keeps one folder per id)."""
    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + files[name] + b"\0")
    return {"id": digest.hexdigest()[:16], "files": files, "executables": list(executables)}


def read_bytes(path):
    with open(path, "rb") as fh:
        return fh.read()


def connect(jobs, local_directory=None):
    """A client of the cluster at FARM, or of a new local cluster of `jobs`
    one-threaded worker processes."""
    try:
        import cloudpickle
        import distributed
    except ImportError:
        raise FarmError("the farm needs Dask: apt-get install python3-distributed (and run %s with /usr/bin/python3)"
                        % os.path.basename(sys.argv[0]))
    # Workers on other machines have no tools/ folder: this module travels with the batches.
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
    cloudpickle.register_pickle_by_value(sprt)
    address = os.environ.get("FARM")
    if address:
        try:
            client = distributed.Client(address, timeout="15s")
        except (OSError, TimeoutError) as error:
            raise FarmError("cannot reach the Dask scheduler at %s (FARM): %s" % (address, error))
        return client, None
    cluster = distributed.LocalCluster(n_workers=jobs, threads_per_worker=1, processes=True,
                                       dashboard_address=None, local_directory=local_directory,
                                       silence_logs=40)
    return distributed.Client(cluster), cluster


def worker_threads(client):
    try:
        return max(1, sum(client.nthreads().values()))
    except Exception:
        return 1


def save_json(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as fh:
        json.dump(data, fh, indent=1, sort_keys=True)
    os.replace(tmp, path)


def log(path, line):
    text = "[%s] %s" % (time.strftime("%H:%M:%S", time.gmtime()), line)
    print(text, flush=True)
    if path:
        with open(path, "a") as fh:
            fh.write(text + "\n")


class Run:
    """A run's folder: state.json (settings, the batches done and failed, by
    number) and batches/NUMBER.pgn. A batch's PGN is written before the
    state names it, so that a client killed in between plays it again
    without counting it twice."""

    def __init__(self, folder, settings):
        self.folder = os.path.abspath(folder)
        os.makedirs(os.path.join(self.folder, "batches"), exist_ok=True)
        self.path = os.path.join(self.folder, "state.json")
        self.log_path = os.path.join(self.folder, "farm.log")
        if os.path.exists(self.path):
            with open(self.path) as fh:
                self.state = json.load(fh)
            if self.state["settings"] != settings:
                changed = sorted(k for k in set(settings) | set(self.state["settings"])
                                 if settings.get(k) != self.state["settings"].get(k))
                raise FarmError("%s holds a run with other settings (%s): another --dir, or remove it"
                                % (self.folder, ", ".join(changed)))
            self.resumed = True
        else:
            self.state = {"settings": settings, "done": {}, "failed": {}}
            self.resumed = False
            save_json(self.path, self.state)

    def settled(self, k):
        return str(k) in self.state["done"] or str(k) in self.state["failed"]

    def record(self, result, extra_files=()):
        k = str(result["number"])
        if self.settled(k):
            return False  # a batch that ran twice counts once
        for name, text in extra_files:
            tmp = os.path.join(self.folder, name + ".tmp")
            with open(tmp, "w") as fh:
                fh.write(text)
            os.replace(tmp, os.path.join(self.folder, name))
        summary = {key: v for key, v in result.items() if key not in ("pgn", "record", "log")}
        if result.get("failed"):
            self.state["failed"][k] = summary
        else:
            if "pgn" in result:
                with open(os.path.join(self.folder, "batches", "%s.pgn" % k), "w") as fh:
                    fh.write(result["pgn"])
            self.state["done"][k] = summary
        save_json(self.path, self.state)
        return True

    def totals(self):
        wdl, pent = [0, 0, 0], [0] * 5
        for r in self.state["done"].values():
            wdl = [a + b for a, b in zip(wdl, r.get("wdl", [0, 0, 0]))]
            pent = [a + b for a, b in zip(pent, r.get("pentanomial", [0] * 5))]
        return wdl, pent

    def write_pgn(self, name="games.pgn"):
        """The PGN of every counted batch in batch order."""
        with open(os.path.join(self.folder, name), "w") as out:
            for k in sorted(self.state["done"], key=int):
                path = os.path.join(self.folder, "batches", "%s.pgn" % k)
                if os.path.exists(path):
                    with open(path) as fh:
                        text = fh.read().strip()
                    if text:
                        out.write(text + "\n\n")


def drive(client, kit, run, numbers, make_batch, on_result=None, window=None, extra_files=None):
    """Plays the batches `numbers` (skipping those the run has settled) with
    at most `window` in flight; each result is recorded as it comes in (with
    the files extra_files(result) names) and handed to on_result, which
    returns True to stop (the rest is cancelled)."""
    from distributed import as_completed
    kit_future = client.scatter(kit, broadcast=True, hash=False)
    window = window or 2 * worker_threads(client)
    todo = iter([k for k in numbers if not run.settled(k)])
    live = as_completed()
    prefix = "%s-%s" % (os.path.basename(run.folder), kit["id"])

    def launch():
        for k in todo:
            # The key names the batch: a batch resubmitted by a resumed
            # client while still known to the scheduler is the same task.
            live.add(client.submit(play_batch, kit_future, make_batch(k), key="%s-batch-%d" % (prefix, k),
                                   pure=False))
            return True
        return False

    for _ in range(window):
        if not launch():
            break
    stopped = False
    for future in live:
        try:
            result = future.result()
        except Exception as error:  # the task itself failed or killed its workers
            k = int(future.key.rsplit("-", 1)[1])
            batch = make_batch(k)
            result = {"number": k, "seed": batch.get("seed"), "failed": "%s: %s" % (type(error).__name__, error)}
        counted = run.record(result, extra_files(result) if extra_files else ())
        if result.get("failed"):
            log(run.log_path, "batch %d failed (seed %s), not counted: %s"
                % (result["number"], result.get("seed"), result["failed"]))
        if counted and on_result and on_result(result):
            stopped = True
            for f in list(live.futures):
                f.cancel()
            break
        if not stopped:
            launch()
    return stopped


# ------------------------------------------------------------------ commands


def parse_engine(text):
    """name=N[,cmd=PATH][,weights=FILE][,option.X=Y]... into a record."""
    e = {"options": {}}
    for part in text.split(","):
        key, _, value = part.partition("=")
        if key.startswith("option."):
            e["options"][key[7:]] = value
        else:
            e[key] = value
    if "name" not in e:
        raise FarmError("--engine %s: no name=" % text)
    return e


def openings_of(path):
    with open(path) as fh:
        return [line.strip() for line in fh if line.strip() and not line.startswith("#")]


def match_kit(args, engines):
    """The kit of a match: the engine binary (and tovrik-selfplay), the
    engines' folders with their weights files. An engine with cmd= an
    absolute path is the worker's own program and is not shipped."""
    files = {"bin/tovrik": read_bytes(args.binary), "bin/tovrik-selfplay": read_bytes(args.selfplay)}
    batch_engines = []
    for i, e in enumerate(engines):
        folder = "engine-%d" % i
        files[folder + "/.keep"] = b""
        if e.get("weights"):
            files[folder + "/Parameters.txt"] = read_bytes(e["weights"])
        cmd = e.get("cmd") or "bin/tovrik"
        if not os.path.isabs(cmd) and cmd != "bin/tovrik":
            files["bin/" + os.path.basename(cmd)] = read_bytes(cmd)
            cmd = "bin/" + os.path.basename(cmd)
        batch_engines.append({"name": e["name"], "cmd": cmd, "dir": folder, "options": e["options"]})
    return make_kit(files, ["bin/tovrik", "bin/tovrik-selfplay"] + [e["cmd"] for e in batch_engines
                                                                     if not os.path.isabs(e["cmd"])]), batch_engines


def report_line(games, wdl, pent, value=None, args=None):
    text = "games %d: +%d =%d -%d, pairs %s" % (games, wdl[0], wdl[1], wdl[2], pent)
    ei = sprt.elo_interval(pent)
    if ei:
        text += ", elo %+.1f (%+.1f to %+.1f)" % ei
    if value is not None:
        lo, hi = sprt.bounds(args.alpha, args.beta)
        text += ", LLR %.2f (%.2f, %.2f)" % (value, lo, hi)
    return text


def cmd_match(args):
    engines = [parse_engine(t) for t in args.engine]
    if len(engines) != 2:
        raise FarmError("a match needs two --engine")
    kit, batch_engines = match_kit(args, engines)
    openings = openings_of(args.openings)
    # One random order of the openings for the run (as fastchess's order=random -srand).
    random.Random(args.seed).shuffle(openings)
    pairs = max(1, args.batch // 2)
    batches = (args.games // 2 + pairs - 1) // pairs
    settings = {"engines": batch_engines, "kit": kit["id"], "tc": args.tc, "seed": args.seed, "pairs": pairs,
                "sprt": [args.elo0, args.elo1, args.alpha, args.beta] if args.sprt else None}
    run = Run(args.dir, settings)
    if run.resumed:
        log(run.log_path, "resumed: %d batches counted, %d failed" % (len(run.state["done"]), len(run.state["failed"])))

    def make_batch(k):
        chosen = [openings[(k * pairs + i) % len(openings)] for i in range(pairs)]
        return {"kind": "match", "number": k, "seed": args.seed * 1000003 + k, "engines": batch_engines,
                "openings": chosen, "tc": args.tc}

    def status():
        wdl, pent = run.totals()
        value = sprt.llr(pent, args.elo0, args.elo1) if args.sprt else None
        return sum(wdl), wdl, pent, value

    def on_result(result):
        games, wdl, pent, value = status()
        if result.get("failed"):
            return False
        log(run.log_path, "batch %d (%s, %s, %.0f s): %s" % (result["number"], result["runner"], result["worker"],
                                                        result["seconds"], report_line(games, wdl, pent, value, args)))
        return value is not None and sprt.decision(value, args.alpha, args.beta) is not None

    games, wdl, pent, value = status()
    decided = value is not None and sprt.decision(value, args.alpha, args.beta)
    if not decided:
        client, cluster = connect(args.jobs)
        try:
            log(run.log_path, "%s: %s against %s at %s, %d batches of %d games on %d workers%s"
                % (args.dir, engines[0]["name"], engines[1]["name"], args.tc, batches, 2 * pairs,
                   worker_threads(client), ", SPRT elo0 %g elo1 %g alpha %g beta %g" % (
                       args.elo0, args.elo1, args.alpha, args.beta) if args.sprt else ""))
            drive(client, kit, run, range(batches), make_batch, on_result, window=args.window)
        finally:
            client.close()
            if cluster:
                cluster.close()
    run.write_pgn()
    games, wdl, pent, value = status()
    verdict = ""
    if args.sprt:
        d = sprt.decision(value, args.alpha, args.beta)
        verdict = {"H1": ": H1 accepted (%s better)" % engines[0]["name"],
                   "H0": ": H0 accepted (%s not better)" % engines[0]["name"]}.get(d, ": no decision")
    log(run.log_path, "result %s%s" % (report_line(games, wdl, pent, value, args), verdict))
    if run.state["failed"]:
        log(run.log_path, "failed batches (not counted): %s" % ", ".join(
            "%s (seed %s)" % (k, r["seed"]) for k, r in sorted(run.state["failed"].items(), key=lambda x: int(x[0]))))
    return 0


def cmd_chunks(args):
    """The games step: chunk k of tovrik-selfplay at a fixed depth, three
    rounds of the openings, 6 + k % 5 random plies; Tovrik against the
    previous weights, and every eighth chunk from 5 on against each Debian
    engine (those must be on the workers). A finished chunk writes
    chunk-k.txt (the quiet positions) and chunk-k.log."""
    files = {"bin/tovrik": read_bytes(args.binary), "bin/tovrik-selfplay": read_bytes(args.selfplay),
             "current/Parameters.txt": read_bytes(args.params), "prev/Parameters.txt": read_bytes(args.prev),
             "openings.epd": read_bytes(args.openings)}
    kit = make_kit(files, ["bin/tovrik", "bin/tovrik-selfplay"])
    opponents = {5: ["--opponent", "/usr/games/toga2", "--opponent-option", "OwnBook=false"],
                 6: ["--opponent", "/usr/games/glaurung", "--opponent-option", "Threads=1",
                     "--opponent-option", "OwnBook=false"],
                 7: ["--opponent", "/usr/games/stockfish", "--opponent-option", "Threads=1"]}

    def make_batch(k):
        # Tovrik against itself would play both games of an opening pair alike
        # (fixed depth, one engine): its opponent plays with the previous weights.
        opp = opponents.get(k % 8, ["--opponent-dir", "kit:prev"])
        return {"kind": "chunk", "number": k, "seed": args.seed * 100000 + k,
                "args": ["--depth", str(args.depth), "--rounds", str(args.rounds), "--random-plies", str(6 + k % 5),
                         "--seed", str(args.seed * 100000 + k)] + opp + (
                             ["--games", str(args.openings_per_chunk)] if args.openings_per_chunk else [])}

    settings = {"kit": kit["id"], "depth": args.depth, "seed": args.seed, "rounds": args.rounds,
                "openings": args.openings_per_chunk}
    run = Run(args.dir, settings)
    # A chunk that failed is played again by the next start, as a stopped one
    # is; a chunk file from before the farm counts as done.
    if run.state["failed"]:
        log(run.log_path, "chunks that failed before, played again: %s" % " ".join(sorted(run.state["failed"], key=int)))
        run.state["failed"] = {}
    numbers = [k for k in range(args.chunks) if not os.path.exists(os.path.join(run.folder, "chunk-%d.txt" % k))]

    def files_of(result):
        # The positions last, so that the label step never sees a chunk
        # without its log; a failed chunk leaves its log only.
        k = result["number"]
        if result.get("failed"):
            return [("chunk-%d.log" % k, result["log"])] if "log" in result else []
        return [("chunk-%d.log" % k, result["log"]), ("chunk-%d.txt" % k, result["record"])]

    def on_result(result):
        if not result.get("failed"):
            log(run.log_path, "games chunk %d: %d games, %d positions (%s)" % (
                result["number"], result["games"], result["record"].count("\n"), result["worker"]))
        return False

    if numbers:
        client, cluster = connect(args.jobs)
        try:
            log(run.log_path, "games: %d chunks to play on %d workers at depth %d" % (
                len(numbers), worker_threads(client), args.depth))
            drive(client, kit, run, numbers, make_batch, on_result, window=args.window, extra_files=files_of)
        finally:
            client.close()
            if cluster:
                cluster.close()
    missing = [k for k in range(args.chunks) if not os.path.exists(os.path.join(run.folder, "chunk-%d.txt" % k))]
    if missing:
        log(run.log_path, "chunks not played: %s" % " ".join(map(str, missing)))
        return 1
    return 0


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    sub = p.add_subparsers(dest="command", required=True)
    build = os.environ.get("BUILD", os.path.join(ROOT, "build"))

    def common(q):
        q.add_argument("--dir", required=True, help="the run's folder (state.json, batches/, games.pgn)")
        q.add_argument("--jobs", type=int, default=2, help="worker processes of the local cluster without FARM (2)")
        q.add_argument("--seed", type=int, default=1)
        q.add_argument("--window", type=int, help="batches in flight (twice the workers' threads)")
        q.add_argument("--binary", default=os.path.join(build, "tovrik"), help="the engine shipped to the workers")
        q.add_argument("--selfplay", default=os.path.join(build, "tovrik-selfplay"),
                       help="the runner shipped for workers without fastchess")
        q.add_argument("--openings", default=os.path.join(ROOT, "data", "openings.epd"))

    for name in ("match", "peers"):
        q = sub.add_parser(name, help="a match of two engines in batches of game pairs" if name == "match"
                           else "a fixed number of games against a peer engine")
        common(q)
        q.add_argument("--engine", action="append", default=[],
                       help="name=N[,cmd=PATH][,weights=FILE][,option.X=Y]; the first engine's results are counted")
        q.add_argument("--tc", default="10+0.1", help="SECONDS+INC, depth=N or nodes=N (10+0.1)")
        q.add_argument("--games", type=int, default=4000, help="games at most (4000)")
        q.add_argument("--batch", type=int, default=8, help="games a batch, game pairs of one opening (8)")
        q.add_argument("--sprt", action="store_true", help="stop when the SPRT decides")
        q.add_argument("--elo0", type=float, default=0.0)
        q.add_argument("--elo1", type=float, default=5.0)
        q.add_argument("--alpha", type=float, default=0.05)
        q.add_argument("--beta", type=float, default=0.05)
        q.set_defaults(func=cmd_match)
    q = sub.add_parser("chunks", help="the weights pipeline's game chunks")
    common(q)
    q.add_argument("--chunks", type=int, required=True)
    q.add_argument("--depth", type=int, default=5)
    q.add_argument("--rounds", type=int, default=3, help="rounds of the openings a chunk (3)")
    q.add_argument("--openings-per-chunk", type=int, help="the first N openings only")
    q.add_argument("--params", default=os.path.join(ROOT, "Parameters.txt"))
    q.add_argument("--prev", required=True, help="the opponent's weights file")
    q.set_defaults(func=cmd_chunks)
    args = p.parse_args(argv)
    try:
        return args.func(args)
    except FarmError as error:
        print("farm: %s" % error, file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        print("farm: stopped; the same command resumes", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(main())
