#!/usr/bin/python3
"""Reads the calendar's accessibility tree over AT-SPI, as a screen reader does.

Usage: [PADLOCK=checked] atspi_read_cells.py PID DAY=EXPECTED_TEXT...
       atspi_read_cells.py --headers PID
       atspi_read_cells.py --listen PID

Finds the application of process PID on the AT-SPI desktop, its frame and the table
of days in it, and checks that the cell whose name starts with each DAY (for
instance "2026年2月23日") names EXPECTED_TEXT, and that the padlock is checked
exactly when PADLOCK=checked. Waits up to 20 seconds for the tree;
prints what it found and exits 1 when a check fails.

--headers checks that every column of the shown month has its header (from the
first row's cell, as a reader asks for it) and that every place of the first row,
blank or not, is a cell of the table.

--listen prints, one line each, what a screen reader is told by the process's
events, until it is killed: "focus ROLE NAME" for a focus, "active ROLE NAME" for a
table's active descendant, "name ROLE NAME", "description ROLE DESCRIPTION" for a
changed name or description, "checked ROLE NAME 0|1" for a check state."""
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


def role_of(node):
    return node.get_role_name().replace(" ", "-")


def listen(pid):
    def told(event):
        try:
            source = event.source
            if source is None or source.get_process_id() != pid:
                return
            kind = event.type
            if kind.startswith("object:state-changed:focused") or kind.startswith("focus:"):
                if event.detail1 == 1 or kind.startswith("focus:"):
                    line = f"focus {role_of(source)} {source.get_name()}"
                else:
                    return
            elif kind.startswith("object:active-descendant-changed"):
                child = event.any_data
                if child is None:
                    return
                line = f"active {role_of(child)} {child.get_name()}"
            elif kind.startswith("object:property-change:accessible-name"):
                line = f"name {role_of(source)} {source.get_name()}"
            elif kind.startswith("object:property-change:accessible-description"):
                line = f"description {role_of(source)} {source.get_description()}"
            elif kind.startswith("object:state-changed:checked"):
                line = f"checked {role_of(source)} {source.get_name()} {event.detail1}"
            else:
                return
            print(line, flush=True)
        except gi.repository.GLib.Error:
            pass

    listener = Atspi.EventListener.new(told)
    for kind in ("object:state-changed:focused", "focus:", "object:active-descendant-changed",
                 "object:property-change:accessible-name", "object:property-change:accessible-description",
                 "object:state-changed:checked"):
        listener.register(kind)
    print("listening", flush=True)
    Atspi.event_main()
    return 0


def headers(pid):
    deadline = time.monotonic() + 20
    problems = ["the table never appeared"]
    while time.monotonic() < deadline:
        problems = check_headers(pid)
        if not problems:
            print("AT-SPI: every column has its header, every place of the first row a cell")
            return 0
        time.sleep(0.3)
    for problem in problems:
        print("AT-SPI:", problem)
    return 1


def check_headers(pid):
    app = application(pid)
    table = find(app, lambda n: n.get_role() == Atspi.Role.TABLE) if app is not None else None
    if table is None:
        return ["no table"]
    problems = []
    names = []
    for column in range(table.get_n_columns()):
        header = table.get_column_header(column)
        names.append(header.get_name() if header is not None else None)
        cell = table.get_accessible_at(0, column)
        if cell is None or cell.get_role() != Atspi.Role.TABLE_CELL:
            problems.append(f"no cell at row 0, column {column}")
            continue
        index = table.get_index_at(0, column)
        if index < 0 or table.get_child_at_index(index).get_name() != cell.get_name():
            problems.append(f"the cell at row 0, column {column} has index {index}")
    if None in names or len(names) != 7:
        problems.append(f"the column headers read {names}")
    else:
        print("AT-SPI: column headers " + " ".join(names))
    return problems


def main():
    if sys.argv[1] == "--listen":
        return listen(int(sys.argv[2]))
    if sys.argv[1] == "--headers":
        return headers(int(sys.argv[2]))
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
    elif padlock.get_role() not in (Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON):
        problems.append(f"the padlock is a {padlock.get_role_name()}")
    else:
        # A check box, as Qt shows its own checkable buttons; the mode asked for
        # (PADLOCK=checked) must show in its state.
        checked = padlock.get_state_set().contains(Atspi.StateType.CHECKED)
        if checked != (os.environ.get("PADLOCK") == "checked"):
            problems.append(f"the padlock is {'' if checked else 'not '}checked")
        else:
            print(f"AT-SPI: the padlock is a {padlock.get_role_name()}, {'' if checked else 'not '}checked")
    return problems


if __name__ == "__main__":
    sys.exit(main())
