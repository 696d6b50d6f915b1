"""Shared by the content generators: write their outputs, or (--check) report the files that
differ from what the generator would write, so a test can fail on stale shipped data."""
import os
import sys


def write_or_check(outputs, root, check, tool):
    """outputs: {relative path: text}. Returns 0, or 1 when --check found a stale file."""
    stale = []
    for rel, text in outputs.items():
        path = os.path.join(root, rel)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    for rel in stale:
        print(f"{rel} differs from tools/{tool}: run it and commit its output", file=sys.stderr)
    return 1 if stale else 0


def generate(outputs, root, tool):
    """A generator's whole run: --check compares, otherwise writes and says how many files."""
    check = "--check" in sys.argv[1:]
    rc = write_or_check(outputs, root, check, tool)
    if not check:
        print(f"{os.path.splitext(tool)[0]}: wrote {len(outputs)} file(s)")
    return rc


def f(v):
    """A number for scene data: 3 decimals at most, no trailing zeros."""
    return f"{round(v, 3):g}"


def vec(*c):
    return " ".join(f(x) for x in c)


def rgb(c):
    return ",".join(f(x) for x in c)
