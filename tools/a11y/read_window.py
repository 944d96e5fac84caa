#!/usr/bin/python3
"""Prints what a screen reader hears of Lumivane's window: every accessible
object with its role, name, description and text, one per line, and checks
that the named controls and the channel labels' values are there, and what
the monitor's line status says: nothing while DMX comes, "No DMX for N.N s"
once it has stopped (with --quiet).

    read_window.py [lines to print] [--quiet]

With --parts, prints the parts of a painted control instead (the cells of
the analyzer's "Channels", the lines of its "Line status"): one line per
part with its role, name, text (its value, read through the Text
interface), description and place on screen, tab-separated:

    read_window.py --parts NAME [--app APPLICATION]

    table cell<TAB>Channel 1<TAB>255<TAB>changed and back<TAB>10,10,40,20

It exits non-zero when no control of that name is there or it has no parts."""
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name().lower() == name.lower():
                return app
        time.sleep(0.5)
    return None


def text_of(obj):
    try:
        return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj))
    except Exception:
        return ""


def extents_of(obj):
    try:
        e = obj.get_extents(Atspi.CoordType.SCREEN)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def walk(obj, depth, out):
    out.append((depth, obj.get_role_name(), obj.get_name() or "",
                obj.get_description() or "", text_of(obj), extents_of(obj)))
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            walk(child, depth + 1, out)


def find_named(obj, name):
    if (obj.get_name() or "") == name:
        return obj
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        found = find_named(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def print_parts(app_name, control_name):
    app = find_app(app_name)
    if app is None:
        print(f"{app_name} is not on the accessibility bus")
        return 1
    control = find_named(app, control_name)
    if control is None:
        print(f"no control named {control_name!r}")
        return 1
    count = control.get_child_count()
    for i in range(count):
        part = control.get_child_at_index(i)
        if part is None:
            continue
        where = extents_of(part)
        place = ",".join(str(v) for v in where) if where else ""
        print("\t".join([part.get_role_name(), part.get_name() or "", text_of(part),
                         part.get_description() or "", place]))
    return 0 if count > 0 else 1


def option(args, name, default=None):
    if name in args:
        at = args.index(name)
        if at + 1 < len(args):
            return args[at + 1]
    return default


def main():
    if "--parts" in sys.argv[1:]:
        return print_parts(option(sys.argv[1:], "--app", "lumivane"), option(sys.argv[1:], "--parts", ""))
    app = find_app("lumivane")
    if app is None:
        print("Lumivane is not on the accessibility bus")
        return 1
    nodes = []
    walk(app, 0, nodes)
    args = [a for a in sys.argv[1:] if a != "--quiet"]
    quiet = "--quiet" in sys.argv[1:]
    limit = int(args[0]) if args else 40
    shown = 0
    for depth, role, name, description, text, _ in nodes:
        if name.startswith("Channel ") and name != "Channel Count" and shown >= 3:
            continue
        if name.startswith("Channel ") and name[8:].isdigit():
            shown += 1
        print(f"{'  ' * depth}{role}: name={name!r} description={description!r} text={text[:60]!r}")
        limit -= 1
        if limit == 0:
            break
    names = {n[2] for n in nodes}
    # Qt names a combo box after its current item, so the device list is found
    # as the window's only combo box rather than by its name "Interfaces".
    wanted = ["Log", "Channel Count", "Read Snapshot", "Quit", "Read Monitor",
              "Channel monitor", "Channel 1", "Line status"]
    missing = [w for w in wanted if w not in names]
    if sum(1 for n in nodes if n[1] == "combo box") != 1:
        missing.append("the device list (one combo box)")
    channel1 = [n for n in nodes if n[2] == "Channel 1"]
    value = channel1[0][3] or channel1[0][4] if channel1 else ""
    # Channel 1 lies on screen where the monitor panel paints it.
    panel = [n[5] for n in nodes if n[2] == "Channel monitor"]
    where = channel1[0][5] if channel1 else None
    inside = bool(panel and panel[0] and where and where[2] > 0 and where[3] > 0 and
                  panel[0][0] <= where[0] and where[0] + where[2] <= panel[0][0] + panel[0][2] and
                  panel[0][1] <= where[1] and where[1] + where[3] <= panel[0][1] + panel[0][3])
    # The line status: its text is its description, as a channel's value is.
    status = [n for n in nodes if n[2] == "Line status"]
    says = status[0][3] or status[0][4] if status else ""
    status_right = bool(re.fullmatch(r"No DMX for \d+\.\d s", says)) if quiet else says == ""
    print(f"missing names: {missing}")
    print(f"Line status says: {says!r} ({'right' if status_right else 'WRONG'} for a "
          f"{'quiet' if quiet else 'live'} line)")
    print(f"Channel 1 reads: {value!r}, at {where} on screen, "
          f"{'inside' if inside else 'NOT inside'} the monitor panel at {panel[0] if panel else None}")
    return 0 if not missing and value.isdigit() and inside and status_right else 1


if __name__ == "__main__":
    sys.exit(main())
