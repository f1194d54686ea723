#!/usr/bin/env python3
"""Draws the include structure of the program's folders and fails when it has a circle.

Every quoted include of a source file under the program's folders is an arrow from the
file's folder to the included file's folder. The check fails when:
  - the folders' arrows form a circle (editing -> config -> editing);
  - modules (a header with its source) include each other in a circle, even inside one
    folder (a.cpp includes b.h, b.cpp includes a.h);
  - a lower folder (editing, config, project, tools, search, platform, shell/core, and
    their ui/ folders) includes anything in shell/ other than shell/core, or shell/core
    includes the rest of shell/;
  - core code (a subsystem folder itself, or shell/core) includes a ui/ header.
--graph prints the folders' arrows (dot format) for docs/architecture.md.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["platform", "editing", "config", "project", "tools", "search", "shell"]
LOWER = ["platform", "editing", "config", "project", "tools", "search"]
# Modules that still include each other; each group is to be untangled, and the check
# fails on any new circle, or on one that grows past its group.
KNOWN_MODULE_CIRCLES = [
    {"editing/ui/tedfinddlg", "editing/ui/textsearch", "editing/ui/tedrepldlg"},
    {"editing/ui/tsyntaxlexer", "editing/ui/tsyntaxmemoparser"},
    {"shell/panels/tpanelaccessible", "shell/panels/tpanelmanager"},
    {"shell/layout/tlayoutaccessible", "shell/layout/ttray"},
    {"shell/layout/tspeedbar", "shell/layout/tspeedbarcustomize"},
    {"shell/tactiontable", "shell/tmainwindow"},
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources():
    for top in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, f), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for name in INCLUDE.findall(text):
        # Includes are written from the source root; a bare name is the file's own folder.
        if os.path.exists(os.path.join(ROOT, name)):
            yield name
        else:
            local = os.path.join(os.path.dirname(path), name)
            if os.path.exists(os.path.join(ROOT, local)):
                yield os.path.normpath(local)


def folder(path):
    return os.path.dirname(path)


def is_lower(d):
    return d == "shell/core" or d.split("/")[0] in LOWER


def is_core(d):
    return d == "shell/core" or d in LOWER


def find_cycle(graph):
    """One circle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                c = visit(m)
                if c:
                    return c
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            c = visit(n)
            if c:
                return c
    return None


def circles(graph):
    """The strongly connected parts of the graph that hold more than one node."""
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = set()
            while True:
                w = stack.pop()
                on.discard(w)
                part.add(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(part)

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    units = {}
    dirs = {}
    problems = []
    for src in sources():
        for inc in includes(src):
            # A header and its source are one unit: units must not depend on each other both ways.
            ua, ub = os.path.splitext(src)[0], os.path.splitext(inc)[0]
            if ua != ub:
                units.setdefault(ua, set()).add(ub)
            a, b = folder(src), folder(inc)
            if a != b:
                dirs.setdefault(a, set()).add(b)
            if is_lower(a) and b.startswith("shell") and b != "shell/core":
                problems.append(f"{src} includes {inc}: a lower folder reaches up into shell/")
            if a.split("/")[0] in LOWER and b == "shell/core":
                problems.append(f"{src} includes {inc}: a subsystem reaches up into shell/")
            if is_core(a) and b.endswith("/ui"):
                problems.append(f"{src} includes {inc}: core code includes a widget header")
    if "--graph" in sys.argv:
        print("digraph includes {")
        for a in sorted(dirs):
            for b in sorted(dirs[a]):
                print(f'    "{a}" -> "{b}";')
        print("}")
    c = find_cycle(dirs)
    if c:
        problems.append("folders include each other in a circle: " + " -> ".join(c))
    for part in circles(units):
        if not any(part <= known for known in KNOWN_MODULE_CIRCLES):
            sub = {u: units[u] & part for u in part}
            problems.append("modules include each other in a circle: "
                            + " -> ".join(find_cycle(sub)))
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
