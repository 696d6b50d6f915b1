#!/usr/bin/env python3
"""Which layer of src/ includes which, and whether any of them include each other in a circle.

    python3 tools/include_graph.py           # the layer edges, then every circle (exit 1 if any)
    python3 tools/include_graph.py --files   # also circles of single files that span layers

A layer is the first folder under src/ (engine, core, combat, ui ...). Only "dir/file" includes
count; system headers are left out.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources():
    for root, _, names in os.walk(SRC):
        for n in names:
            if n.endswith((".h", ".cpp")):
                path = os.path.join(root, n)
                yield os.path.relpath(path, SRC).replace(os.sep, "/"), path


def circles(graph):
    """Strongly connected parts with more than one member (Tarjan)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--files", action="store_true", help="also circles of files that span layers")
    args = ap.parse_args()

    files = defaultdict(set)
    layers = defaultdict(set)
    for rel, path in sources():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            if "/" not in inc or not os.path.exists(os.path.join(SRC, inc)):
                continue
            files[rel].add(inc)
            a, b = rel.split("/")[0], inc.split("/")[0]
            if a != b:
                layers[a].add(b)

    for a in sorted(layers):
        print(f"{a:12} -> {' '.join(sorted(layers[a]))}")
    found = circles(layers)
    if args.files:
        # a header and its own source file are one unit
        units = defaultdict(set)
        for f, incs in files.items():
            for i in incs:
                u, w = os.path.splitext(f)[0], os.path.splitext(i)[0]
                if u != w:
                    units[u].add(w)
        # files of one layer may reach each other; a circle through two layers may not
        found += [p for p in circles(units) if len({u.split("/")[0] for u in p}) > 1]
    for part in found:
        print("circle: " + " <-> ".join(part))
    if not found:
        print("no circles")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
