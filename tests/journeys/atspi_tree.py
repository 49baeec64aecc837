#!/usr/bin/python3
"""Prints, as one JSON array, the AT-SPI tree of the application with process id argv[1]:
depth first, each node {"role", "name", "description", "showing", "depth"}. Waits up to 15 s
for the application to register with the accessibility bus."""
import json
import sys
import time

import pyatspi


def find(desktop, pid):
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def walk(node, depth, out):
    if node is None or depth > 100:
        return
    states = node.getState()
    out.append({"role": node.getRoleName(), "name": node.name or "",
                "description": node.description or "",
                "showing": states.contains(pyatspi.STATE_SHOWING), "depth": depth})
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + 15
    app = find(desktop, pid)
    while app is None and time.monotonic() < deadline:
        time.sleep(0.2)
        app = find(desktop, pid)
    if app is None:
        sys.stderr.write("no application with process id %d on the accessibility bus\n" % pid)
        return 1
    out = []
    walk(app, 0, out)
    print(json.dumps(out, ensure_ascii=False))
    return 0


sys.exit(main())
