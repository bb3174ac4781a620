#!/usr/bin/env python3
"""Draws the figures of reports/README.md from the committed report files.

    /usr/bin/python3 tools/measure/plots.py [--out reports/plots]
    python3 tools/measure/plots.py --check      # reads the reports, draws nothing

Needs Debian's python3-matplotlib (hence the system interpreter) to draw;
--check needs nothing but Python and fails when a report no longer gives
what a figure reads. Reads only
what is committed, so the figures follow the reports:

- threads-time-to-depth.png: time to depth (and nodes to depth) against the
  number of threads, from the result tables of reports/threads/time-to-depth.md;
- threads-elo.png: Elo over one thread against the number of threads, before
  and after the threads' rules were tuned by games, with 95 % intervals, from
  the table "Elo against threads" of reports/threads/games.md;
- strength-ladder.png: Tovrik's Elo difference against Stockfish at each
  UCI_Elo level with its 95 % interval, from the two calibration tables of
  reports/strength/README.md;
- spsa-group-factors.png and spsa-stage2-numbers.png: the SPSA group
  factors of stages 1 and 3, and the numbers that stage 2's summary watches
  (as a ratio to their start), over the games, from
  reports/weights/round-3/spsa/stage*-summary.md.
"""
import argparse
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REPORTS = os.path.join(ROOT, "reports")


def read(path):
    with open(os.path.join(REPORTS, path)) as fh:
        return fh.read()


def markdown_table(lines):
    """The rows of a markdown table (its header first), cells stripped."""
    rows = []
    for line in lines:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not all(set(c) <= set("-: ") for c in cells):
            rows.append(cells)
    return rows


def threads_tables(text):
    """Each result table of tools/measure/threads.py in the text: (title, rows), a row
    being (threads, time to depth, nps ratio, nodes to depth or None)."""
    tables = []
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if not re.match(r"\s*threads\s+time-to-depth\s+nps", line):
            continue
        rows = []
        for row in lines[i + 1:]:
            cells = row.split()
            if len(cells) < 3 or not cells[0].isdigit():
                break
            nodes = float(cells[3]) if len(cells) > 3 else None
            rows.append((int(cells[0]), float(cells[1]), float(cells[2]), nodes))
        # The command line above the table names the depth.
        command = next((l for l in reversed(lines[:i]) if "tools/measure/threads.py" in l), "")
        depth = re.search(r"--depth (\d+)", command)
        tables.append(("depth %s" % (depth.group(1) if depth else "?"), rows))
    return tables


def plot_threads(plt, out):
    tables = threads_tables(read("threads/time-to-depth.md"))
    fig, ax = plt.subplots(figsize=(6.4, 4.2))
    counts = sorted({r[0] for _, rows in tables for r in rows})
    ax.plot(counts, [1.0 / n for n in counts], ":", color="grey", label="ideal (1 / threads)")
    for k, (title, rows) in enumerate(tables):
        first = "first measure" if k == 0 else "latest measure"
        ax.plot([r[0] for r in rows], [r[1] for r in rows], "o-", label="time to depth, %s (%s)" % (title, first))
        if all(r[3] is not None for r in rows):
            ax.plot([r[0] for r in rows], [r[3] for r in rows], "s--", label="nodes to depth, %s" % title)
    ax.plot([4, 8], [0.45, 0.3], "x", color="red", markersize=9, label="goals (0.45 at 4, 0.3 at 8)")
    threads_axis(ax, counts)
    ax.set_ylabel("ratio to one thread (median over the bench positions)")
    ax.set_title("Parallel search: time to depth against threads (Hash 256)")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "threads-time-to-depth.png"), dpi=90)


def threads_axis(ax, counts):
    """The x axis of a figure over thread counts: doubling steps, each count
    marked."""
    ax.set_xscale("log", base=2)
    ax.set_xticks(counts)
    ax.set_xticklabels([str(n) for n in counts])
    ax.set_xlabel("threads")


def elo_against_threads(text):
    """{column title: [(threads, elo, low, high)]} from the table under the
    heading "Elo against threads": one column of "ELO (LOW to HIGH)" cells a
    build, the thread count first."""
    lines = text.splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith("## Elo against threads"))
    rows = markdown_table(lines[next(i for i in range(at + 1, len(lines)) if lines[i].startswith("|")):])
    header, body = rows[0], rows[1:]
    columns = {}
    for col in range(1, len(header)):
        entries = []
        for r in body:
            e = re.match(r"([-+]?\d+) \(([-+]?\d+) to ([-+]?\d+)\)", r[col])
            if e:
                entries.append((int(r[0]), float(e.group(1)), float(e.group(2)), float(e.group(3))))
            elif r[col] == "0":
                entries.append((int(r[0]), 0.0, 0.0, 0.0))
        columns[header[col]] = entries
    return columns


def plot_threads_elo(plt, out):
    columns = elo_against_threads(read("threads/games.md"))
    fig, ax = plt.subplots(figsize=(6.4, 4.2))
    for k, (title, rows) in enumerate(columns.items()):
        shift = 1.0 + (k - (len(columns) - 1) / 2.0) * 0.04  # side by side on the log axis
        xs = [r[0] * shift for r in rows]
        ax.errorbar(xs, [r[1] for r in rows], yerr=[[r[1] - r[2] for r in rows], [r[3] - r[1] for r in rows]],
                    fmt="o-", capsize=3, label=title)
    ax.axhline(0, color="grey", linewidth=0.8)
    counts = sorted({r[0] for rows in columns.values() for r in rows})
    threads_axis(ax, counts)
    ax.set_ylabel("Elo over one thread (self-play, 95 %)")
    ax.set_title("Tovrik against itself on one thread, 10 s + 0.1 s, Hash 64")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "threads-elo.png"), dpi=90)


def strength_tables(text):
    """{clock title: [(level, elo, low, high)]} from the calibration tables;
    an infinite end is kept as +-inf."""
    def number(s):
        s = s.replace("+", "")
        return -math.inf if s == "-inf" else math.inf if s == "inf" else float(s)

    tables = {}
    lines = text.splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"## (\d+ s \+ [\d.]+ s)$", line)
        if not m:
            continue
        rows = markdown_table(lines[i + 2:])
        header, body = rows[0], rows[1:]
        col = header.index("Elo, 95 % interval")
        entries = []
        for r in body:
            e = re.match(r"(\S+) \((\S+) to (\S+)\)", r[col])
            entries.append((int(r[0]), number(e.group(1)), number(e.group(2)), number(e.group(3))))
        tables[m.group(1)] = entries
    return tables


def plot_strength(plt, out):
    tables = strength_tables(read("strength/README.md"))
    floor, ceiling = -700, 300  # where an infinite end is drawn
    fig, ax = plt.subplots(figsize=(6.4, 4.2))
    ax.axhspan(-70, 70, color="green", alpha=0.1, label="40 % to 60 % score")
    ax.axhline(0, color="grey", linewidth=0.8)
    for k, (clock, rows) in enumerate(sorted(tables.items())):
        shift = (k - 0.5) * 30
        xs = [r[0] + shift for r in rows]
        def clip(v):
            return max(floor, min(ceiling, v))
        mid = [clip(r[1]) for r in rows]
        low = [m - clip(r[2]) for m, r in zip(mid, rows)]
        high = [clip(r[3]) - m for m, r in zip(mid, rows)]
        ax.errorbar(xs, mid, yerr=[low, high], fmt="o", capsize=3, label=clock)
        for x, r in zip(xs, rows):
            if r[1] == -math.inf:
                ax.annotate("no win", (x, floor), textcoords="offset points", xytext=(6, 12), fontsize=7)
    ax.set_ylim(floor - 20, ceiling)
    ax.set_xticks([r[0] for r in next(iter(tables.values()))])
    ax.set_xlabel("UCI_Elo of both engines (Stockfish's lowest is 1350)")
    ax.set_ylabel("Tovrik's Elo difference, 95 % interval")
    ax.set_title("Limited strength against Stockfish 15.1 at the same UCI_Elo")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8, loc="lower left")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "strength-ladder.png"), dpi=90)


def spsa_summary(path):
    """(names, games, {name: values}) of a tools/weights/spsa.py --summary table."""
    rows = markdown_table([l for l in read(path).splitlines() if l.startswith("|")])
    header, body = rows[0], rows[1:]
    names = header[2:]
    games = [int(r[1]) for r in body]
    return names, games, {n: [float(r[2 + k]) for r in body] for k, n in enumerate(names)}


def plot_spsa_panels(plt, path, panels, ylabel):
    base = "weights/round-3/spsa/"
    fig, axes = plt.subplots(1, len(panels), figsize=(4.6 * len(panels), 4.0), squeeze=False)
    for ax, (name, title, relative) in zip(axes[0], panels):
        names, games, values = spsa_summary(base + name)
        for k, n in enumerate(names):
            v = values[n]
            if relative:
                v = [x / v[0] if v[0] else x for x in v]
            # Ten colours, then the same ones dashed.
            ax.plot(games, v, "-" if k < 10 else "--", linewidth=1, label=n)
        ax.axhline(1, color="grey", linewidth=0.8)
        ax.set_title(title, fontsize=9)
        ax.set_xlabel("games")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=6, ncol=2)
    axes[0][0].set_ylabel(ylabel)
    fig.tight_layout()
    fig.savefig(path, dpi=72)


def plot_spsa(plt, out):
    plot_spsa_panels(plt, os.path.join(out, "spsa-group-factors.png"),
                     (("stage1-summary.md", "stage 1: group factors, 100,000 nodes a move", False),
                      ("stage3-summary.md", "stage 3: group factors, 5 s + 0.05 s", False)),
                     "factor (1: the fitted weights)")
    plot_spsa_panels(plt, os.path.join(out, "spsa-stage2-numbers.png"),
                     (("stage2-summary.md", "stage 2: the watched numbers, 100,000 nodes a move", True),),
                     "ratio to the starting value")


SPSA_SUMMARIES = ("stage1-summary.md", "stage2-summary.md", "stage3-summary.md")


def check():
    """What each figure would read, one line each; False when one reads nothing."""
    ok = True
    for title, rows in threads_tables(read("threads/time-to-depth.md")):
        print("threads, %s: %s threads" % (title, ",".join(str(r[0]) for r in rows)))
        ok = ok and len(rows) >= 2 and rows[0][:2] == (1, 1.0)
    for title, rows in elo_against_threads(read("threads/games.md")).items():
        print("threads Elo, %s: %s threads" % (title, ",".join(str(r[0]) for r in rows)))
        ok = ok and len(rows) >= 2 and rows[0][:2] == (1, 0.0) and all(r[2] <= r[1] <= r[3] for r in rows)
    tables = strength_tables(read("strength/README.md"))
    for clock, rows in sorted(tables.items()):
        print("strength, %s: levels %s" % (clock, ",".join(str(r[0]) for r in rows)))
        ok = ok and len(rows) >= 2 and all(r[2] <= r[1] <= r[3] for r in rows)
    ok = ok and len(tables) == 2
    for name in SPSA_SUMMARIES:
        names, games, values = spsa_summary("weights/round-3/spsa/" + name)
        print("spsa, %s: %d numbers over %d rows to %d games" % (name, len(names), len(games), games[-1]))
        ok = ok and len(games) >= 2 and all(len(v) == len(games) for v in values.values())
    return ok


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=os.path.join(REPORTS, "plots"))
    p.add_argument("--check", action="store_true", help="read the reports and draw nothing")
    args = p.parse_args()
    if args.check:
        sys.exit(0 if check() else "plots.py: a report no longer gives what its figure reads")
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("plots.py: matplotlib is missing (Debian: apt-get install python3-matplotlib; "
                 "run it with /usr/bin/python3)")
    os.makedirs(args.out, exist_ok=True)
    plot_threads(plt, args.out)
    plot_threads_elo(plt, args.out)
    plot_strength(plt, args.out)
    plot_spsa(plt, args.out)


if __name__ == "__main__":
    main()
