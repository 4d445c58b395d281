#!/usr/bin/env python3
"""Where start-up time goes: starts a program (on the current DISPLAY) and prints, in ms from
exec, when each of its descendant processes first appears (WebKit's network and web processes,
bubblewrap, the D-Bus proxy) and when the program prints the line saying its page's load event
came. A look at the phases between exec and the load event, not a benchmark (poll every 2 ms).

    start-phases.py LOADED-LINE PROGRAM [ARG...]
e.g. start-phases.py loaded build/bench/bare-webkit
     start-phases.py 'shotmarkTest: loaded' build/shotmark-test --inject-script=probe.js
"""
import os
import selectors
import subprocess
import sys
import time


def children_of(root):
    """Names of the descendants of root, by pid."""
    parents, names = {}, {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as stat:
                text = stat.read()
        except OSError:
            continue
        close = text.rfind(')')
        names[int(entry)] = text[text.find('(') + 1:close]
        parents[int(entry)] = int(text[close + 2:].split()[1])
    tree, found = [root], {}
    for pid in tree:
        for child, parent in parents.items():
            if parent == pid:
                tree.append(child)
                found[child] = names[child]
    return found


def main():
    loaded_line, argv = sys.argv[1], sys.argv[2:]
    began = time.monotonic()
    program = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    os.set_blocking(program.stdout.fileno(), False)
    selector = selectors.DefaultSelector()
    selector.register(program.stdout, selectors.EVENT_READ)
    seen, events, pending = set(), [], b''
    loaded = None
    while loaded is None and time.monotonic() - began < 60:
        for pid, name in children_of(program.pid).items():
            if pid not in seen:
                seen.add(pid)
                events.append(((time.monotonic() - began) * 1000, f'{name} (pid {pid}) appears'))
        for _key, _mask in selector.select(timeout=0.002):
            pending += program.stdout.read() or b''
            if loaded_line.encode() in pending:
                loaded = (time.monotonic() - began) * 1000
                events.append((loaded, 'load event reported'))
    program.terminate()
    try:
        program.wait(5)
    except subprocess.TimeoutExpired:
        program.kill()
    for at, what in events:
        print(f'{at:8.0f} ms  {what}')


if __name__ == '__main__':
    main()
