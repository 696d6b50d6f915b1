#!/usr/bin/env python3
"""Plots of a balance simulation: python3 tools/sim_plots.py OUT

OUT is the folder `orbitstrike simulate --out OUT` wrote: one folder per run
("active-seed1", "idle-seed3", ...) with timeline.csv and planets.csv. Draws, into OUT:
  gold.png             gold held over time (log scale), every run, one colour per strategy
  minutes_per_planet.png  minutes of play each planet took, median and spread per strategy
  income.png           income per second by source (planet, airships, offline), median run
  planets_over_time.png   planets destroyed over wall-clock hours
"""
import csv
import os
import statistics
import sys

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit("sim_plots: matplotlib is missing (Debian: python3-matplotlib)")

COLOURS = {"active": "#ff7a3d", "idle": "#3db8ff"}


def read_csv(path):
    with open(path, newline="") as f:
        return [{k: float(v) if k != "planet" else v for k, v in row.items()} for row in csv.DictReader(f)]


def runs(out):
    found = {}
    for name in sorted(os.listdir(out)):
        folder = os.path.join(out, name)
        tl, pl = os.path.join(folder, "timeline.csv"), os.path.join(folder, "planets.csv")
        if "-seed" not in name or not os.path.exists(tl):
            continue
        strategy = name.split("-seed")[0]
        found.setdefault(strategy, []).append((name, read_csv(tl), read_csv(pl) if os.path.exists(pl) else []))
    return found


def gaps(tl, key):
    """x in hours and y, with a break where the game was away (an idle player's absence)."""
    xs, ys, last = [], [], None
    for r in tl:
        if last is not None and r["wall_seconds"] - last > 60:
            xs.append(float("nan"))
            ys.append(float("nan"))
        xs.append(r["wall_seconds"] / 3600)
        ys.append(r[key])
        last = r["wall_seconds"]
    return xs, ys


def smooth(ys, n=30):
    """Mean of the last n samples (five minutes of play at one sample each 10 s); gaps stay gaps."""
    out, window = [], []
    for y in ys:
        if y != y:  # a gap
            window = []
            out.append(y)
            continue
        window = (window + [y])[-n:]
        out.append(sum(window) / len(window))
    return out


def style(ax, title, xlabel, ylabel):
    ax.set_title(title, color="#e8ecff")
    ax.set_xlabel(xlabel, color="#b8c0e0")
    ax.set_ylabel(ylabel, color="#b8c0e0")
    ax.set_facecolor("#10142a")
    ax.tick_params(colors="#b8c0e0")
    ax.grid(True, color="#2a3050", linewidth=0.6)
    for s in ax.spines.values():
        s.set_color("#2a3050")


def figure():
    fig, ax = plt.subplots(figsize=(9, 5), dpi=110)
    fig.patch.set_facecolor("#0a0d1e")
    return fig, ax


def save(fig, ax, out, name):
    ax.legend(facecolor="#10142a", edgecolor="#2a3050", labelcolor="#e8ecff")
    fig.tight_layout()
    fig.savefig(os.path.join(out, name), facecolor=fig.get_facecolor())
    plt.close(fig)


def main(out):
    data = runs(out)
    if not data:
        sys.exit("sim_plots: no runs under " + out)

    fig, ax = figure()
    for strategy, rs in data.items():
        for i, (name, tl, _) in enumerate(rs):
            xs, ys = gaps(tl, "gold")
            ys = [max(1.0, y) if y == y else y for y in ys]
            ax.plot(xs, ys, color=COLOURS.get(strategy), alpha=0.75, linewidth=1.1,
                    label=strategy if i == 0 else None)
    ax.set_yscale("log")
    style(ax, "Gold held", "hours (wall clock)", "gold (log scale)")
    save(fig, ax, out, "gold.png")

    fig, ax = figure()
    for strategy, rs in data.items():
        per_index = {}
        for _, _, pl in rs:
            for i, p in enumerate(pl):
                per_index.setdefault(i, []).append(p["minutes_played"])
        if not per_index:
            continue
        idx = sorted(per_index)
        med = [statistics.median(per_index[i]) for i in idx]
        lo = [min(per_index[i]) for i in idx]
        hi = [max(per_index[i]) for i in idx]
        xs = [i + 1 for i in idx]
        ax.plot(xs, med, marker="o", markersize=3, color=COLOURS.get(strategy), label=strategy + " (median)")
        ax.fill_between(xs, lo, hi, color=COLOURS.get(strategy), alpha=0.2)
    style(ax, "Minutes of play per planet", "planet (in order of play)", "minutes")
    save(fig, ax, out, "minutes_per_planet.png")

    fig, ax = figure()
    for strategy, rs in data.items():
        # the median run by gold at the end
        rs_sorted = sorted(rs, key=lambda r: r[1][-1]["gold"] if r[1] else 0)
        name, tl, _ = rs_sorted[len(rs_sorted) // 2]
        for col, dash in (("income_planet_per_second", "-"), ("income_airships_per_second", "--"),
                          ("income_offline_per_second", ":")):
            xs, ys = gaps(tl, col)
            if max((y for y in ys if y == y), default=0) <= 0:
                continue
            ys = smooth(ys)
            src = col.split("_")[1]
            ax.plot(xs, ys, dash, color=COLOURS.get(strategy), linewidth=1.1, label=f"{strategy}: {src}")
    ax.set_yscale("symlog")
    style(ax, "Income per second by source (median run, 5-minute means)", "hours (wall clock)", "gold per second")
    save(fig, ax, out, "income.png")

    fig, ax = figure()
    for strategy, rs in data.items():
        for i, (name, tl, _) in enumerate(rs):
            xs, ys = gaps(tl, "planets_destroyed")
            ax.step(xs, ys, where="post",
                    color=COLOURS.get(strategy), alpha=0.75, label=strategy if i == 0 else None)
    style(ax, "Planets destroyed", "hours (wall clock)", "planets")
    save(fig, ax, out, "planets_over_time.png")
    print("plots in " + out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
