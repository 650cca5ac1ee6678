#!/usr/bin/python3
"""The include graph of src/ has the shape the layout promises: every folder
includes only folders on the floors below its own, and no two files (a header
and its source counted as one) include each other, however indirectly, beyond
the known circles below.

Usage: include_layers.py SRC_DIR. Prints every offending include and exits 1.
"""
import pathlib
import re
import sys

# Lowest first; a folder may include the folders of the floors below its own,
# never one beside it or above.
FLOORS = [
    ["host"],
    ["platform"],
    ["graphics", "tui", "frontend"],
    ["engine", "files", "tools"],
    ["export"],
    ["shell", "cli"],
]

# Known circles, each an aggregate and its parts: the aggregate's header holds
# the parts' state, and the parts' sources work on the whole. Any other circle,
# or one of these grown, fails.
KNOWN_CIRCLES = [
    {"platform/machine", "platform/bios_video", "platform/mouse", "platform/xms"},
    {"graphics/graphics_device", "graphics/palette", "graphics/pixels", "graphics/screen_store"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/([^"]+)"', re.MULTILINE)


def floor_of(folder):
    for level, folders in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def unit(folder, name):
    """A header and its source are one unit: the name without extension."""
    return f"{folder}/{name.rsplit('.', 1)[0]}"


def read_graph(src):
    edges = {}
    for path in sorted(src.glob("*/*.[ch]pp")):
        folder = path.parent.name
        here = unit(folder, path.name)
        for target_folder, target in INCLUDE.findall(path.read_text(errors="replace")):
            edges.setdefault(here, set())
            there = unit(target_folder, target)
            if there != here:
                edges[here].add((there, path.relative_to(src)))
    return edges


def arrows_up(edges):
    problems = []
    for here, targets in sorted(edges.items()):
        folder = here.split("/")[0]
        for there, path in sorted(targets):
            target_folder = there.split("/")[0]
            if target_folder == folder:
                continue
            mine, theirs = floor_of(folder), floor_of(target_folder)
            if mine is None or theirs is None:
                problems.append(f"{path}: includes {there}; {folder} or {target_folder} is on no floor")
            elif theirs >= mine:
                problems.append(f"{path}: includes {there}, which is not on a floor below {folder}")
    return problems


def circles(edges):
    """Strongly connected components of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w, _ in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1 and set(component) not in KNOWN_CIRCLES:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return [f"circle: {' <-> '.join(c)}" for c in found]


def main():
    src = pathlib.Path(sys.argv[1])
    edges = read_graph(src)
    if not edges:
        print(f"no sources under {src}")
        return 1
    problems = arrows_up(edges) + circles(edges)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
