#!/usr/bin/env python3
"""Fails when folders of src/ include each other in a loop (a folder counts with its subfolders
apart: device/ports is not device), naming the loop."""
import os
import re
import sys

src = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
edges = {}
for folder, _, files in os.walk(src):
    here = os.path.relpath(folder, src)
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = include.match(line)
                if m and "/" in m.group(1):
                    target = os.path.dirname(m.group(1))
                    if target != here and os.path.isdir(os.path.join(src, target)):
                        edges.setdefault(here, set()).add(target)

# Depth-first search for a back edge.
state = {}
def visit(node, path):
    state[node] = "open"
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == "open":
            loop = path[path.index(nxt):] + [nxt]
            print("include loop: " + " -> ".join(loop))
            return False
        if nxt not in state and not visit(nxt, path + [nxt]):
            return False
    state[node] = "done"
    return True

ok = all(visit(n, [n]) for n in sorted(edges) if n not in state)
for n in sorted(edges):
    print(n + " -> " + ", ".join(sorted(edges[n])))
sys.exit(0 if ok else 1)
