#!/usr/bin/env python3
"""Game-driven tuning of the weights file by SPSA (simultaneous perturbation
stochastic approximation).

Each step perturbs every tuned number at once by +-c_k (the signs drawn at
random), writes the two sides' weights files, plays a batch of --pairs game
pairs between them on the game farm (tools/weights/farm.py: a local Dask cluster of
--jobs workers, or the cluster at FARM; each pair one opening, colours
reversed; each side's file travels with the batch) and moves every number
by a_k * (mean score difference of a pair) / (2 c_k * sign). Gains:
a_k = a * c^2 / (A + k + 1)^0.602 per number (so that numbers of any scale
move alike relative to their c) and c_k = c / (k + 1)^0.101.

Two stages:
  groups   one scale factor per group of weights (the engine's groups, as
           "weights groups" lists them) and a global one over all of them; a
           factor multiplies every number of its group
  numbers  every raw number of the file that some term reads

The bounds, kinds, first steps and the text spans of the numbers come from
tovrik-tune --describe (the loader's rules and the --keep-signs signs). A
weight that a perturbation or an update would push past the loader's bound
(tovrik-tune --clamped; the defender curve sits on it) keeps its numbers as
they were. Many pairs run at once (--jobs), each with its own perturbation,
and updates are applied as results come in.

Everything lives in --workdir: state.json (the numbers, the next step, the
steps in flight, the seed: step k's perturbation and opening follow from the
seed and k alone, so a resumed run plays the same steps), spsa.log (progress),
steps.log (one line a finished step), best.txt (the current numbers as a
weights file, every --best-every steps) and snapshots/ (--summary tabulates
them). Started again with the same --workdir it resumes; --jobs, --steps,
--best-every and --log-every may change on resume, the rest is taken from
the state.

--average FIRST writes the mean of the tuned vectors of the snapshots from step
FIRST on as average.txt: the iterates wander by the noise of single game
pairs, and their mean over the second half of a run is the steadier result.
--moved BASE lists the numbers of --params that moved from BASE by more than
a quarter of their range or of their own size: the check of a result.

  tools/weights/spsa.py --workdir weights-work/spsa/stage1 --stage groups --jobs 4
  tools/weights/spsa.py --workdir weights-work/spsa/stage2 --stage numbers \\
      --params weights-work/spsa/stage1/best.txt
"""
import argparse
import glob
import json
import os
import queue
import random
import shutil
import signal
import subprocess
import sys
import threading
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from lib.uci_process import run_session  # noqa: E402
from weights import farm  # noqa: E402

# Stage 1's groups (one factor each) are the engine's own: "weights groups"
# lists each group's numbers by label, the table behind the style sliders.
GLOBAL = "global"
# The numbers a stage-2 progress line shows unless --watch names others: one
# or two of each kind of term.
WATCH = ["PIECE_ATT_WEIGHT.0", "KNIGHT_ATT_WEIGHT_BS", "CENTRAL_SHELTER.0", "MAX_SHELTER_VALUE",
         "EG_UNSTOPPABLE_PASSED_PAWN", "EG_PASSED_PAWN_WO_OUR_BLOCKER", "OP_ROOK_MOB_1.0", "EG_ROOK_MOB_1.0",
         "PawnOpening.0", "KingOpening.0", "OP_ROOK_OPEN_FILE", "EG_DOUBLED_PAWN_PENALTY"]
FACTOR_C, FACTOR_LO, FACTOR_HI = 0.15, 0.25, 2.5


# ---------------------------------------------------------------- weights file

def describe(tune, params):
    """The text of a weights file and its numbers as tovrik-tune describes
    them (with the sign bounds): dicts of start, length, kind, lo, hi, step,
    value, label and inert (no term reads the number: never tuned)."""
    out = subprocess.run([tune, "--describe", "--keep-signs", "--params", params],
                         capture_output=True, text=True, check=True).stdout
    numbers = []
    for line in out.splitlines():
        if line.startswith("#") or line.startswith("clamped"):
            continue
        f = line.split()
        numbers.append({"start": int(f[1]), "length": int(f[2]), "kind": f[3], "lo": float(f[4]),
                        "hi": float(f[5]), "step": float(f[6]), "value": float(f[7]), "label": f[8],
                        # A run's own copy of an older tovrik-tune gives no inert column.
                        "inert": len(f) > 9 and f[9] == "1"})
    with open(params, "rb") as fh:
        text = fh.read().decode("latin-1")
    return text, numbers


def format_number(x):
    """A number as the tuner writes it: three decimals at most, no trailing
    zeros, no negative zero."""
    s = "%.3f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rewrite(text, numbers, values):
    """The text with every number that moved written anew at its span; an
    unmoved number keeps its original spelling (so nothing moved gives the
    text back byte for byte)."""
    out, at = [], 0
    for n, v in zip(numbers, values):
        if v == n["value"]:
            continue
        out.append(text[at:n["start"]])
        out.append(format_number(v))
        at = n["start"] + n["length"]
    out.append(text[at:])
    return "".join(out)


def weight_name(label):
    return label.split(".")[0]


def engine_groups(engine):
    """The engine's weight groups: (key, [labels]) in its order, from its
    "weights groups" command."""
    engine = os.path.abspath(engine)
    lines = run_session([engine], ["weights groups", "quit"], cwd=os.path.dirname(engine))
    return [(f[1], f[2:]) for f in (line.split() for line in lines) if f and f[0] == "group"]


# ---------------------------------------------------------------- the tuned vector

def tuned_space(stage, numbers, groups=()):
    """The tuned vector of a stage: names, start, c, lo, hi, and for groups
    (engine_groups) the members (raw indices) of each factor."""
    if stage == "numbers":
        names, start, c, lo, hi = [], [], [], [], []
        index = []
        for i, n in enumerate(numbers):
            if n["inert"] or n["kind"] == "W" or n["step"] <= 0:
                continue
            width = n["hi"] - n["lo"]
            names.append(n["label"])
            index.append(i)
            start.append(n["value"])
            c.append(min(width / 10, max(2 * n["step"], 0.1 * abs(n["value"]))))
            lo.append(n["lo"])
            hi.append(n["hi"])
        return {"names": names, "theta": start, "c": c, "lo": lo, "hi": hi, "index": index}
    members = []
    index = {n["label"]: i for i, n in enumerate(numbers)}
    for group, labels in groups:
        chosen = [index[label] for label in labels if label in index]
        if not chosen:
            raise ValueError("group %s matches no number" % group)
        members.append(chosen)
    names = [g for g, _ in groups] + [GLOBAL]
    k = len(names)
    return {"names": names, "theta": [1.0] * k, "c": [FACTOR_C] * k, "lo": [FACTOR_LO] * k,
            "hi": [FACTOR_HI] * k, "members": members}


def raw_values(state, numbers, theta):
    """The raw numbers of the weights file for tuned vector theta, each kept
    within its bounds."""
    values = [n["value"] for n in numbers]
    if state["stage"] == "numbers":
        for i, v in zip(state["index"], theta):
            values[i] = v
    else:
        scale = theta[-1]
        for members, factor in zip(state["members"], theta[:-1]):
            for i in members:
                values[i] = numbers[i]["value"] * factor * scale
    return [min(n["hi"], max(n["lo"], round(v, 3) if v != n["value"] else v)) for n, v in zip(numbers, values)]


# ---------------------------------------------------------------- the SPSA rule

def gains(settings, k, c):
    """a_k (per number) and c_k (per number) of step k."""
    ck = [ci / (k + 1) ** 0.101 for ci in c]
    ak = [settings["a"] * ci * ci / (settings["A"] + k + 1) ** 0.602 for ci in c]
    return ak, ck


def perturbation(seed, k, size):
    """The signs of step k: +1 or -1 for each number, from the seed and k."""
    rng = random.Random("%d:%d" % (seed, k))
    return [1 if rng.random() < 0.5 else -1 for _ in range(size)]


def opening_of(seed, k, count):
    """The opening (0-based line) of step k: the openings in a seeded random
    order, a new order each time round."""
    order = list(range(count))
    random.Random("%d:openings:%d" % (seed, k // count)).shuffle(order)
    return order[k % count]


def perturbed(theta, ck, delta, lo, hi):
    """The plus and the minus side of a step, each within the bounds."""
    plus = [min(h, max(l, t + c * d)) for t, c, d, l, h in zip(theta, ck, delta, lo, hi)]
    minus = [min(h, max(l, t - c * d)) for t, c, d, l, h in zip(theta, ck, delta, lo, hi)]
    return plus, minus


def updated(theta, ak, ck, delta, diff, lo, hi):
    """theta moved by a_k * diff / (2 c_k * sign), within the bounds; diff is
    the plus side's points minus the minus side's."""
    return [min(h, max(l, t + a * diff / (2 * c * d))) for t, a, c, d, l, h in zip(theta, ak, ck, delta, lo, hi)]


# ---------------------------------------------------------------- games

def stop(signum, frame):
    """Stopped by a signal: the steps in flight are played again on resume
    (a local cluster's workers end with the tuner)."""
    sys.exit(128 + signum)


def side_options(numbers, values):
    """How one side gets its numbers: the fastchess options that load the
    start file (EvalFile) and then set, by label, every number that differs
    from it. The engine rebuilds its tables once, at the first "go"."""
    options = []
    for n, v in zip(numbers, values):
        if v != n["value"]:
            options.append("option.%s=%s" % (n["label"], format_number(v)))
    return options


def play_batch(client, kit_future, settings, k, sides, openings):
    """The game pairs of step k on the farm: the "plus" and "minus" weights
    (bytes) from each of `openings` (EPD lines), colours reversed; returns
    (wins, draws, losses) of plus over the batch."""
    limit = "nodes=%d" % settings["nodes"] if settings["nodes"] else settings["tc"]
    batch = {"kind": "match", "number": k, "seed": k, "tc": limit, "openings": openings,
             "engines": [{"name": name, "cmd": "bin/tovrik", "weights": data, "options": {}}
                         for name, data in sides]}
    result = client.submit(farm.play_batch, kit_future, batch, pure=False).result(timeout=3600)
    if result.get("failed"):
        raise RuntimeError("batch of step %d failed on %s: %s" % (k, result.get("worker"), result["failed"]))
    return tuple(result["wdl"])


def clamped(tune, path):
    """The first weight of a weights file that the loader would clamp, or None."""
    out = subprocess.run([tune, "--clamped", path], capture_output=True, text=True, check=True).stdout.strip()
    return None if out == "none" else out


def write_unclamped(tune, path, text, numbers, values, fallbacks):
    """Writes the weights file of values to path. A weight the loader would
    clamp there (a curve already at its bound that a step pushes past it)
    takes its numbers from the first of the fallback vectors that it has not
    tried yet; returns the values written and the names of those weights."""
    values = list(values)
    tried = {}
    while True:
        with open(path, "wb") as fh:
            fh.write(rewrite(text, numbers, values).encode("latin-1"))
        name = clamped(tune, path)
        if name is None:
            return values, set(tried)
        level = tried.get(name, 0)
        if level >= len(fallbacks):
            raise RuntimeError("the loader clamps %s in every fallback" % name)
        for i, n in enumerate(numbers):
            if weight_name(n["label"]) == name:
                values[i] = fallbacks[level][i]
        tried[name] = level + 1


# ---------------------------------------------------------------- the run

def save_json(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as fh:
        json.dump(data, fh, indent=1)
    os.replace(tmp, path)


def working_copies(args, workdir):
    """(source, copy) of what a stage's folder holds: the engine, the tuner
    and the starting file, copied so that a rebuild or a new shipped file
    during the run changes nothing."""
    os.makedirs(os.path.join(workdir, "bin"), exist_ok=True)
    return [(args.engine, os.path.join(workdir, "bin", "tovrik")),
            (args.tune, os.path.join(workdir, "bin", "tovrik-tune")),
            (os.path.abspath(args.params), os.path.join(workdir, "start.txt"))]


def new_state(args, workdir):
    for source, target in working_copies(args, workdir):
        shutil.copy2(source, target)
    tune = os.path.join(workdir, "bin", "tovrik-tune")
    _, numbers = describe(tune, os.path.join(workdir, "start.txt"))
    space = tuned_space(args.stage, numbers, engine_groups(os.path.join(workdir, "bin", "tovrik")))
    steps = args.steps or (2500 if args.stage == "groups" else 20000)
    settings = {"a": args.a, "A": args.A if args.A is not None else 0.1 * steps, "nodes": args.nodes,
                "tc": args.tc, "fastchess": args.fastchess, "openings": os.path.abspath(args.openings),
                "pairs": args.pairs}
    state = {"stage": args.stage, "seed": args.seed, "settings": settings, "steps": steps,
             "jobs": args.jobs, "best_every": args.best_every, "log_every": args.log_every,
             "watch": args.watch.split(",") if args.watch else WATCH if args.stage == "numbers" else space["names"],
             "next_step": 0, "in_flight": [], "done": 0, "games": 0, "wdl": [0, 0, 0],
             "elapsed": 0.0}
    state.update(space)
    state["start_theta"] = list(state["theta"])
    return state


def restore_workdir(args, workdir, state, log_path):
    """A state file carried to another folder or machine (a committed
    snapshot) resumes with what the folder lacks: the engine and tuner
    copies and the starting file from the command line, and the openings and
    match runner from it when the paths the state names are gone."""
    for source, target in working_copies(args, workdir):
        if not os.path.exists(target):
            shutil.copy2(source, target)
            log(log_path, "%s restored from %s" % (os.path.basename(target), source))
    settings = state["settings"]
    for key, fallback in (("openings", os.path.abspath(args.openings)), ("fastchess", args.fastchess)):
        if not os.path.exists(settings[key]) and settings[key] != fallback:
            log(log_path, "%s %s is gone: %s instead" % (key, settings[key], fallback))
            settings[key] = fallback


def log(path, line):
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime())
    with open(path, "a") as fh:
        fh.write("[%s] %s\n" % (stamp, line))
    print("[%s] %s" % (stamp, line), flush=True)


def run(args):
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    workdir = os.path.abspath(args.workdir)
    os.makedirs(workdir, exist_ok=True)
    state_path = os.path.join(workdir, "state.json")
    log_path = os.path.join(workdir, "spsa.log")
    if os.path.exists(state_path):
        with open(state_path) as fh:
            state = json.load(fh)
        for key in ("jobs", "steps", "best_every", "log_every"):
            if getattr(args, key) is not None:
                state[key] = getattr(args, key)
        kept = {"stage": state["stage"], "seed": state["seed"], "nodes": state["settings"]["nodes"],
                "a": state["settings"]["a"]}
        for key, value in kept.items():
            if getattr(args, key) != value:
                print("--%s %s: the resumed run keeps %s" % (key, getattr(args, key), value), file=sys.stderr)
        log(log_path, "resumed at step %d (%d done, %d in flight again), %d jobs"
            % (state["next_step"], state["done"], len(state["in_flight"]), state["jobs"]))
        restore_workdir(args, workdir, state, log_path)
    else:
        for key, default in (("jobs", 4), ("best_every", 50), ("log_every", 10)):
            if getattr(args, key) is None:
                setattr(args, key, default)
        state = new_state(args, workdir)
        save_json(state_path, state)
        log(log_path, "new %s run: %d numbers, seed %d, %s, %d steps, a %g A %g"
            % (state["stage"], len(state["theta"]), state["seed"],
               "%d nodes a move" % state["settings"]["nodes"] if state["settings"]["nodes"]
               else "tc " + state["settings"]["tc"], state["steps"], state["settings"]["a"],
               state["settings"]["A"]))
    engine = os.path.join(workdir, "bin", "tovrik")
    tune = os.path.join(workdir, "bin", "tovrik-tune")
    start = os.path.join(workdir, "start.txt")
    text, numbers = describe(tune, start)
    base = [n["value"] for n in numbers]
    with open(state["settings"]["openings"]) as fh:
        opening_lines = [line.strip() for line in fh if line.strip()]
    opening_count = len(opening_lines)
    settings = state["settings"]
    pairs = settings.get("pairs", 1)
    # The local cluster's workers play with this run's fastchess (a worker
    # of a cluster at FARM uses its own, else tovrik-selfplay).
    if settings["fastchess"] and os.path.exists(settings["fastchess"]) and "FASTCHESS" not in os.environ:
        os.environ["FASTCHESS"] = settings["fastchess"]
    try:
        client, cluster = farm.connect(state["jobs"])
    except farm.FarmError as error:
        print("spsa: %s" % error, file=sys.stderr)
        return 2
    kit = farm.make_kit({"bin/tovrik": farm.read_bytes(engine), "bin/tovrik-selfplay": farm.read_bytes(args.selfplay)},
                        ["bin/tovrik", "bin/tovrik-selfplay"])
    kit_future = client.scatter(kit, broadcast=True, hash=False)
    results = queue.Queue()
    slots = queue.Queue()
    for j in range(state["jobs"]):
        slot = os.path.join(workdir, "games", "slot-%d" % j)
        os.makedirs(slot, exist_ok=True)
        slots.put(slot)

    def play(k, theta):
        """Plays step k from theta; puts (k, delta, wdl or None, error) on results."""
        slot = slots.get()
        delta = perturbation(state["seed"], k, len(theta))
        try:
            _, ck = gains(settings, k, state["c"])
            fallbacks = [raw_values(state, numbers, theta), base]
            # Each side's file, checked against the loader's clamps, is what
            # the batch carries to the worker.
            sides = []
            for side, t in zip(("plus", "minus"), perturbed(theta, ck, delta, state["lo"], state["hi"])):
                path = os.path.join(slot, side + ".txt")
                write_unclamped(tune, path, text, numbers, raw_values(state, numbers, t), fallbacks)
                with open(path, "rb") as fh:
                    sides.append((side, fh.read()))
            # With one pair a step (the default) step k plays the opening it always did.
            openings = [opening_lines[opening_of(state["seed"], k * pairs + i, opening_count)] for i in range(pairs)]
            wdl = play_batch(client, kit_future, settings, k, sides, openings)
            results.put((k, delta, wdl, None))
        except Exception as error:  # reported, and the step is played again
            results.put((k, delta, None, str(error)))
        finally:
            slots.put(slot)

    t0 = time.time()
    elapsed0 = state["elapsed"]
    games0 = state["games"]
    # Steps that were in flight when the run stopped are played first.
    todo = list(state["in_flight"])
    running = 0
    failures = 0

    def launch():
        nonlocal running
        while running < state["jobs"]:
            if todo:
                k = todo.pop(0)
            elif state["next_step"] < state["steps"]:
                k = state["next_step"]
                state["next_step"] += 1
            else:
                return
            if k not in state["in_flight"]:
                state["in_flight"].append(k)
            threading.Thread(target=play, args=(k, list(state["theta"])), daemon=True).start()
            running += 1

    launch()
    save_json(state_path, state)
    steps_log = os.path.join(workdir, "steps.log")
    while running:
        k, delta, wdl, error = results.get()
        running -= 1
        if wdl is None:
            failures += 1
            log(log_path, "step %d failed, played again: %s" % (k, error))
            if failures >= 10:
                log(log_path, "ten failed steps in a row: stopping (resume with the same command)")
                state["elapsed"] = elapsed0 + time.time() - t0
                save_json(state_path, state)
                client.close()
                if cluster:
                    cluster.close()
                return 1
            todo.append(k)
            launch()
            save_json(state_path, state)
            continue
        failures = 0
        w, d, l = wdl
        ak, ck = gains(settings, k, state["c"])
        # The gradient estimate of step k applied to the numbers as they are now.
        new = updated(state["theta"], ak, ck, delta, (w - l) / pairs, state["lo"], state["hi"])
        if state["stage"] == "numbers" and w != l:
            # A weight that the move would push past the loader's bound keeps its numbers.
            _, kept = write_unclamped(tune, os.path.join(workdir, "candidate.txt"), text, numbers,
                                      raw_values(state, numbers, new), [raw_values(state, numbers, state["theta"])])
            new = [old if weight_name(name) in kept else v
                   for name, old, v in zip(state["names"], state["theta"], new)]
        state["theta"] = new
        state["in_flight"].remove(k)
        state["done"] += 1
        state["games"] += 2 * pairs
        state["wdl"] = [state["wdl"][0] + w, state["wdl"][1] + d, state["wdl"][2] + l]
        with open(steps_log, "a") as fh:
            fh.write("%d %d %d %d\n" % (k, w, d, l))
        if state["done"] % state["log_every"] == 0:
            minutes = (time.time() - t0) / 60
            rate = (state["games"] - games0) / minutes if minutes > 0 else 0
            watched = " ".join("%s=%.4g" % (n, v) for n, v in zip(state["names"], state["theta"])
                               if n in state["watch"])
            log(log_path, "step %d done %d games %d (%.1f games/min) %s"
                % (k, state["done"], state["games"], rate, watched))
        if state["done"] % state["best_every"] == 0:
            write_best(tune, workdir, state, text, numbers)
        state["elapsed"] = elapsed0 + time.time() - t0
        launch()
        save_json(state_path, state)
    write_best(tune, workdir, state, text, numbers)
    log(log_path, "finished: %d steps, %d games" % (state["done"], state["games"]))
    client.close()
    if cluster:
        cluster.close()
    return 0


def write_best(tune, workdir, state, text, numbers):
    """The current numbers as a weights file, and a snapshot of the state."""
    tmp = os.path.join(workdir, "best.txt.tmp")
    write_unclamped(tune, tmp, text, numbers, raw_values(state, numbers, state["theta"]),
                    [[n["value"] for n in numbers]])
    os.replace(tmp, os.path.join(workdir, "best.txt"))
    snapshots = os.path.join(workdir, "snapshots")
    os.makedirs(snapshots, exist_ok=True)
    save_json(os.path.join(snapshots, "state-%06d.json" % state["done"]), state)


def history(workdir):
    """The run's current state, and its saved states in step order ending
    with the current one (itself when no snapshot holds it yet)."""
    if not os.path.exists(os.path.join(workdir, "state.json")):
        raise SystemExit("%s holds no state.json" % workdir)
    with open(os.path.join(workdir, "state.json")) as fh:
        state = json.load(fh)
    snaps = []
    for path in sorted(glob.glob(os.path.join(workdir, "snapshots", "state-*.json"))):
        with open(path) as fh:
            snaps.append(json.load(fh))
    if not snaps or snaps[-1]["done"] != state["done"]:
        snaps.append(state)
    return state, snaps


def summary(workdir, every=100):
    """The tuned numbers every `every` finished steps (from the snapshots)
    and now, as a Markdown table, with the games and their rate."""
    state, snaps = history(workdir)
    rows = [snap for snap in snaps[:-1] if snap["done"] % every == 0] + snaps[-1:]
    names = [n for n in state["names"] if n in state["watch"]]
    shown = [state["names"].index(n) for n in names]
    lines = ["| pairs | games | " + " | ".join(names) + " |", "|---" * (len(names) + 2) + "|",
             "| 0 | 0 | " + " | ".join("%.4g" % state["start_theta"][i] for i in shown) + " |"]
    for r in rows:
        lines.append("| %d | %d | " % (r["done"], r["games"]) + " | ".join("%.4g" % r["theta"][i] for i in shown) + " |")
    minutes = state["elapsed"] / 60
    lines.append("")
    lines.append("%s stage, seed %d, %s; %d games in %.0f min of running (%.1f games a minute); the plus "
                 "side's W/D/L %d/%d/%d" % (state["stage"], state["seed"],
                                            "%d nodes a move" % state["settings"]["nodes"] if state["settings"]["nodes"]
                                            else "tc " + state["settings"]["tc"],
                                            state["games"], minutes, state["games"] / minutes if minutes else 0,
                                            *state["wdl"]))
    return "\n".join(lines)


def average(tune, workdir, first):
    """The mean of the tuned vectors of the snapshots from step `first` on
    (and of the current state when no snapshot holds it), written as
    average.txt in the workdir: the iterates wander around the optimum by
    the noise of single game pairs, and their mean over the run's second half
    sits nearer it than the last one. Returns a line that says what it took."""
    state, snaps = history(workdir)
    snaps = [snap for snap in snaps if snap["done"] >= first]
    if not snaps:
        raise SystemExit("no snapshot at or after step %d in %s" % (first, workdir))
    theta = [sum(s["theta"][i] for s in snaps) / len(snaps) for i in range(len(state["theta"]))]
    text, numbers = describe(tune, os.path.join(workdir, "start.txt"))
    tmp = os.path.join(workdir, "average.txt.tmp")
    _, kept = write_unclamped(tune, tmp, text, numbers, raw_values(state, numbers, theta),
                              [[n["value"] for n in numbers]])
    os.replace(tmp, os.path.join(workdir, "average.txt"))
    shown = [i for i, n in enumerate(state["names"]) if n in state["watch"]]
    return ("mean of %d snapshots, steps %d to %d: " % (len(snaps), snaps[0]["done"], snaps[-1]["done"])
            + " ".join("%s=%.4g" % (state["names"][i], theta[i]) for i in shown)
            + ("; kept at the start by the loader's bound: " + ", ".join(sorted(kept)) if kept else ""))


def moved(tune, base, params):
    """The numbers of `params` that moved from `base` by more than a quarter
    of their range (the bounds a fit keeps them in) or of their own size, as
    a Markdown table, with a count of the numbers that moved at all."""
    _, old = describe(tune, base)
    _, new = describe(tune, params)
    if [n["label"] for n in old] != [n["label"] for n in new]:
        raise SystemExit("%s and %s do not list the same numbers" % (base, params))
    rows, changed = [], 0
    for o, n in zip(old, new):
        d = n["value"] - o["value"]
        if d == 0:
            continue
        changed += 1
        of_range = abs(d) / (o["hi"] - o["lo"]) if o["hi"] > o["lo"] else 0
        of_size = abs(d) / abs(o["value"]) if o["value"] else float("inf")
        if of_range > 0.25 or of_size > 0.25:
            rows.append((max(of_range, of_size), o, n, d, of_range, of_size))
    rows.sort(key=lambda r: -r[0])
    lines = ["%d of %d numbers moved; %d by more than a quarter of their range, %d of their own size"
             % (changed, len(old), sum(r[4] > 0.25 for r in rows), sum(r[5] > 0.25 for r in rows)), "",
             "| number | %s | %s | change | of its range | of its size |" % (os.path.basename(base),
                                                                          os.path.basename(params)),
             "|---|---|---|---|---|---|"]
    for _, o, n, d, of_range, of_size in rows:
        lines.append("| %s | %s | %s | %+.4g | %.0f %% | %s |"
                     % (o["label"], format_number(o["value"]), format_number(n["value"]), d, 100 * of_range,
                        "%.0f %%" % (100 * of_size) if o["value"] else "from 0"))
    return "\n".join(lines)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--workdir")
    p.add_argument("--stage", choices=("groups", "numbers"), default="groups")
    p.add_argument("--params", default=os.path.join(ROOT, "Parameters.txt"))
    p.add_argument("--engine", default=os.path.join(ROOT, "build", "tovrik"))
    p.add_argument("--tune", default=os.path.join(ROOT, "build", "tovrik-tune"))
    p.add_argument("--fastchess", default=os.environ.get("FASTCHESS") or shutil.which("fastchess") or "",
                   help="the match runner of the local cluster's workers (tovrik-selfplay when missing)")
    p.add_argument("--selfplay", default=os.path.join(ROOT, "build", "tovrik-selfplay"),
                   help="the runner of workers without fastchess")
    p.add_argument("--pairs", type=int, default=1, help="game pairs a step, one batch on the farm (1)")
    p.add_argument("--openings", default=os.path.join(ROOT, "data", "openings.epd"))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--nodes", type=int, default=100000, help="nodes a move; 0 plays at --tc")
    p.add_argument("--tc", default="5+0.05")
    p.add_argument("--steps", type=int, help="game pairs in all (2500 groups, 20000 numbers)")
    p.add_argument("--a", type=float, default=1.4, help="gain a (times c^2 per number)")
    p.add_argument("--A", type=float, help="gain offset A (a tenth of the steps)")
    p.add_argument("--jobs", type=int, help="steps at once, and the local cluster's workers (4)")
    p.add_argument("--best-every", type=int, help="steps between best files and snapshots (50)")
    p.add_argument("--log-every", type=int, help="steps between progress lines (10)")
    p.add_argument("--watch", help="names to show in the progress lines (comma-separated)")
    p.add_argument("--summary", action="store_true", help="print the run's progress table and stop")
    p.add_argument("--average", metavar="FIRST", type=int, help="write the mean of the snapshots from step "
                   "FIRST on as average.txt in the workdir, and stop")
    p.add_argument("--moved", metavar="BASE", help="print the numbers of --params that moved from BASE by more "
                   "than a quarter of their range or size, and stop")
    args = p.parse_args(argv)
    if args.moved:
        print(moved(args.tune, args.moved, args.params))
        return 0
    if not args.workdir:
        p.error("--workdir is needed")
    if args.summary:
        print(summary(os.path.abspath(args.workdir)))
        return 0
    if args.average is not None:
        workdir = os.path.abspath(args.workdir)
        tune = os.path.join(workdir, "bin", "tovrik-tune")
        print(average(tune if os.path.exists(tune) else args.tune, workdir, args.average))
        return 0
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
