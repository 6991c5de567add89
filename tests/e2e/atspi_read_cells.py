#!/usr/bin/python3
"""Reads the calendar's accessibility tree over AT-SPI, as a screen reader does.

Usage: [PADLOCK=checked] atspi_read_cells.py PID DAY=EXPECTED_TEXT...

Finds the application of process PID on the AT-SPI desktop, its frame and the table
of days in it, and checks that the cell whose name starts with each DAY (for
instance "2026年2月23日") names EXPECTED_TEXT, and that the padlock is checked
exactly when PADLOCK=checked. Waits up to 20 seconds for the tree;
prints what it found and exits 1 when a check fails."""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, want, depth=0):
    if want(node):
        return node
    if depth > 6:
        return None
    for child in children(node):
        found = find(child, want, depth + 1)
        if found is not None:
            return found
    return None


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def main():
    pid = int(sys.argv[1])
    wanted = [arg.split("=", 1) for arg in sys.argv[2:]]
    deadline = time.monotonic() + 20
    problems = ["the application never appeared on the AT-SPI desktop"]
    while time.monotonic() < deadline:
        problems = check(pid, wanted)
        if not problems:
            print("AT-SPI: every cell read as expected")
            return 0
        time.sleep(0.3)
    for problem in problems:
        print("AT-SPI:", problem)
    return 1


def check(pid, wanted):
    app = application(pid)
    if app is None:
        return ["the application is not on the AT-SPI desktop"]
    frame = find(app, lambda n: n.get_role() == Atspi.Role.FRAME)
    if frame is None:
        return ["no frame in the application"]
    if frame.get_name() != "Kivanta":
        return [f"the frame is named {frame.get_name()!r}"]
    table = find(frame, lambda n: n.get_role() == Atspi.Role.TABLE)
    if table is None:
        return ["no table in the frame"]
    cells = {}
    for child in children(table):
        if child.get_role() == Atspi.Role.TABLE_CELL:
            cells[child.get_name()] = child
    problems = []
    for day, text in wanted:
        names = [name for name in cells if name.startswith(day + " ")]
        if not names:
            problems.append(f"no cell for {day} among {len(cells)} cells")
        elif text not in names[0]:
            problems.append(f"the cell of {day} reads {names[0]!r}, without {text!r}")
        else:
            print(f"AT-SPI: {names[0]}")
    padlock = find(frame, lambda n: n.get_name() == "休日設定ﾓｰﾄﾞ")
    if padlock is None:
        problems.append("no padlock named 休日設定ﾓｰﾄﾞ")
    elif padlock.get_role() not in (Atspi.Role.TOGGLE_BUTTON, Atspi.Role.PUSH_BUTTON):
        problems.append(f"the padlock is a {padlock.get_role_name()}")
    else:
        # Qt reports a toggle button as a push button with a checked state; the
        # mode asked for (PADLOCK=checked) must show in it.
        checked = padlock.get_state_set().contains(Atspi.StateType.CHECKED)
        if checked != (os.environ.get("PADLOCK") == "checked"):
            problems.append(f"the padlock is {'' if checked else 'not '}checked")
        else:
            print(f"AT-SPI: the padlock is a {padlock.get_role_name()}, {'' if checked else 'not '}checked")
    return problems


if __name__ == "__main__":
    sys.exit(main())
