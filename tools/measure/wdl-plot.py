#!/usr/bin/env python3
"""Draws the calibration of the win/draw/loss model (uci/wdl.cpp) as a PNG.

  tools/measure/wdl-plot.py data/wdl-summary.tsv reports/wdl/calibration.png

For three ranges of the phase, the held-out games' observed win, draw and
loss rates per 50-centipawn score range (points) against the integer model
with the tables of uci/wdl.cpp (lines). Needs python3-matplotlib.
"""
import os
import runpy
import sys
import types

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
# The fit's own reader of the count table and its integer model.
wdl = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "wdl-fit.py")))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    counts, games = wdl.read_summary(sys.argv[1])
    win_score, spread = wdl.shipped_tables()
    groups = [(0, 7, "phase 0-7 (most pieces)"), (8, 15, "phase 8-15"), (16, 24, "phase 16-24 (endgames)")]
    fig, axes = plt.subplots(1, 3, figsize=(15, 4.5), sharey=True)
    width = 50
    for ax, (lo, hi, title) in zip(axes, groups):
        held = counts[1, lo:hi + 1].sum(axis=0)  # [bin][w, d, l]
        centres, observed, sizes = [], [], []
        for start in range(-600, 600, width):
            first = (start + wdl.LIMIT) // wdl.BIN
            c = held[first:first + width // wdl.BIN].sum(axis=0)
            if c.sum() >= 20:
                centres.append(start + width / 2)
                observed.append(c / c.sum())
                sizes.append(c.sum())
        observed = np.array(observed)
        mid = (lo + hi) // 2
        scores = np.arange(-600, 601, 5)
        model = np.array([wdl.int_wdl(int(s), mid, win_score, spread) for s in scores]) / 1000.0
        for k, (name, colour) in enumerate((("win", "tab:green"), ("draw", "tab:gray"), ("loss", "tab:red"))):
            ax.plot(scores, model[:, k], color=colour, label="model " + name + " (phase %d)" % mid)
            if len(observed):
                ax.scatter(centres, observed[:, k], color=colour, s=12, label="observed " + name)
        ax.set_title(title)
        ax.set_xlabel("score of the side to move (cp)")
        ax.grid(alpha=0.3)
    axes[0].set_ylabel("rate")
    axes[0].legend(fontsize=7, loc="center left")
    fig.suptitle("Tovrik win/draw/loss model against held-out self-play games (%d games in all)" % games)
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=72)
    return 0


if __name__ == "__main__":
    sys.exit(main())
