#!/usr/bin/env python3
"""Fails when the units under src/ include each other in a circle.

A unit is a header with its source file (display/font_area.h and
display/font_area.cpp); unit A depends on unit B when A's header or source
includes B's header. Every circle found is printed, one per line, as the
units it runs through.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def units(source_root):
    found = {}
    for path in source_root.rglob("*"):
        if path.suffix in (".h", ".cpp"):
            unit = path.relative_to(source_root).with_suffix("").as_posix()
            found.setdefault(unit, []).append(path)
    return found


def dependencies(source_root, found):
    graph = {}
    for unit, paths in found.items():
        edges = set()
        for path in paths:
            for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
                target = pathlib.PurePosixPath(included).with_suffix("").as_posix()
                if target in found and target != unit:
                    edges.add(target)
        graph[unit] = sorted(edges)
    return graph


def circles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    result = []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for target in graph[unit]:
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == unit:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return result


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    source_root = root / "src"
    found = units(source_root)
    found_circles = circles(dependencies(source_root, found))
    for component in found_circles:
        print("include circle: " + " -> ".join(component))
    if found_circles:
        return 1
    print(f"{len(found)} units, no include circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
