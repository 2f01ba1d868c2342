#!/usr/bin/env python3
"""The code's structure as its own #include lines draw it.

Rooms are the layer folders (lib/engine, lib/exchange, each folder of src/, app, server, ...);
an arrow A -> B means some file of A includes a file of B. Rooms stand on floors, each above
all it includes; where rooms include each other in a circle, the fewest arrows that must run
back up are chosen (an exact search: the circles are small). Prints the rooms with their floors,
the arrows, the arrows that run back up with the files that make them, and the circles.

usage: tools/include-graph.py [--rooms ROOT...] [--dot FILE]
Tests, benchmarks and fuzz targets are left out: they stand above everything by design.
"""
import argparse
import collections
import itertools
import os
import re
import signal
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc')
# Where a quoted include is looked for, after the including file's own folder: the layers'
# include roots.
INCLUDE_ROOTS = ['lib', 'src', 'app', 'server', '.']


def room_of(path, split_roots):
    parts = path.split('/')
    if parts[0] in split_roots and len(parts) > 2:
        return parts[0] + '/' + parts[1]
    return parts[0]


def read_arrows(top, roots, split_roots):
    files = []
    for root in roots:
        for folder, _, names in os.walk(os.path.join(top, root)):
            for name in names:
                if name.endswith(SOURCES):
                    files.append(os.path.relpath(os.path.join(folder, name), top))
    arrows = collections.defaultdict(set)
    for path in files:
        with open(os.path.join(top, path), errors='replace') as f:
            text = f.read()
        for written in INCLUDE.findall(text):
            candidates = [os.path.normpath(os.path.join(os.path.dirname(path), written))]
            candidates += [os.path.normpath(os.path.join(r, written)) for r in INCLUDE_ROOTS]
            target = next((c for c in candidates if os.path.isfile(os.path.join(top, c))), None)
            if target is None or target.split('/')[0] not in roots:
                continue
            a, b = room_of(path, split_roots), room_of(target, split_roots)
            if a != b:
                arrows[(a, b)].add((path, target))
    rooms = sorted({room_of(p, split_roots) for p in files})
    return rooms, arrows


def circles(rooms, arrows):
    """Strongly connected groups of two rooms or more (Tarjan)."""
    out = collections.defaultdict(list)
    for a, b in arrows:
        out[a].append(b)
    index, low, stack, on, groups, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in out[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in rooms:
        if v not in index:
            visit(v)
    return [g for g in groups if len(g) > 1]


def fewest_back_arrows(group, arrows):
    """The order of a circle's rooms (bottom first) with the fewest arrows running back up
    (ties: the fewest includes on them), by a search over subsets."""
    n = len(group)
    pos = {r: i for i, r in enumerate(group)}
    cost = [[(0, 0)] * n for _ in range(n)]
    for (a, b), why in arrows.items():
        if a in pos and b in pos:
            cost[pos[a]][pos[b]] = (1, len(why))
    best = {0: ((0, 0), [])}
    for mask in range(1 << n):
        if mask not in best:
            continue
        (c, w), order = best[mask]
        for r in range(n):
            if mask & (1 << r):
                continue
            # r goes on the next floor up: every arrow from a room below to r runs back up.
            add_c, add_w = c, w
            for s in order:
                ac, aw = cost[s][r]
                add_c += ac
                add_w += aw
            key = mask | (1 << r)
            if key not in best or (add_c, add_w) < best[key][0]:
                best[key] = ((add_c, add_w), order + [r])
    return [group[i] for i in best[(1 << n) - 1][1]]


def floors(rooms, arrows, groups):
    order_in = {}
    for g in groups:
        for i, r in enumerate(fewest_back_arrows(g, arrows)):
            order_in[r] = (tuple(g), i)
    back = set()
    for (a, b) in arrows:
        if a in order_in and b in order_in and order_in[a][0] == order_in[b][0] and order_in[a][1] < order_in[b][1]:
            back.add((a, b))
    down = collections.defaultdict(list)
    for (a, b) in arrows:
        if (a, b) not in back:
            down[a].append(b)
    memo = {}

    def floor(r):
        if r not in memo:
            memo[r] = 1 + max((floor(b) for b in down[r]), default=0)
        return memo[r]

    return {r: floor(r) for r in rooms}, back


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when read through head
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--rooms', nargs='*', default=['lib', 'src', 'app', 'server'],
                   help='top folders to read (default: lib src app server)')
    p.add_argument('--dot', help='also write the picture as a Graphviz file')
    p.add_argument('--top', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    args = p.parse_args()
    top = os.path.normpath(args.top)
    split = {'lib', 'src'}
    rooms, arrows = read_arrows(top, args.rooms, split)
    groups = circles(rooms, arrows)
    floor, back = floors(rooms, arrows, groups)
    print(f'{len(rooms)} rooms, {max(floor.values(), default=0)} floors, {len(arrows)} arrows, '
          f'{len(back)} running back up, {len(groups)} circles')
    print('\nrooms, top floor first (floor: room -> what it includes):')
    for r in sorted(rooms, key=lambda r: (-floor[r], r)):
        targets = sorted(b for (a, b) in arrows if a == r)
        print(f'  {floor[r]:2}: {r} -> {", ".join(targets) if targets else "-"}')
    print('\narrows running back up (the files that make them):')
    for a, b in sorted(back):
        print(f'  {a} -> {b}:')
        for f, t in sorted(arrows[(a, b)]):
            print(f'      {f} includes {t}')
    if not back:
        print('  none')
    print('\ncircles:')
    for g in groups:
        print('  ' + ' <-> '.join(g))
    if not groups:
        print('  none')
    if args.dot:
        with open(args.dot, 'w') as f:
            f.write('digraph include_graph {\n  rankdir=BT;\n  node [shape=box];\n')
            for (a, b), why in sorted(arrows.items()):
                style = ' [color=red]' if (a, b) in back else ''
                f.write(f'  "{a}" -> "{b}"{style}; // {len(why)} includes\n')
            f.write('}\n')


if __name__ == '__main__':
    main()
