#!/usr/bin/python3
"""Lumivane Analyzer against the emulator tool, read as a screen reader reads
it over AT-SPI: the cells of "Channels" (name, text through the Text
interface, description) and the lines of "Line status" (title as name, text
as text). Run by analyzer_over_atspi.sh, which gives it a display, a session
bus and the AT-SPI registry.

    analyzer_over_atspi.py <lumivane-analyzer> <emulator tool> <flicker scene>

Three lines, each with a fresh analyzer:
  - a replayed recording of flickering channels with RDM frames between
    (the flicker scene on 40 slots): every cell shows the last frame of
    levels and says what its channel did; the RDM frames are only counted;
  - the tool's own 24-slot line: 24 cells with a value, 488 without;
  - that line stopped (the tool held with SIGSTOP) and sent again: "No DMX for
    N.N s" soon after the last frame, growing while it lasts, then "DMX back
    after N.N s".
Every wait is for a condition, with a generous limit."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "a11y"))
import read_window  # noqa: E402  (imports Atspi)

from gi.repository import Atspi  # noqa: E402

CHANNELS = 512
FLICKER_SLOTS = 40
# What the flicker scene does to channel n, by n mod 10.
FLICKER_STATE = {3: "up", 6: "down", 9: "changed and back"}
# Its frames: 80 of levels, an RDM frame after every tenth.
FLICKER_START_CODES = "00: 80, CC: 8"
LIVE_SLOTS = 24
# "No DMX" shows after 1.0 s without levels; the status ticks every 0.1 s.
NO_DMX_WITHIN = 1.5


class Failure(Exception):
    pass


def wait_for(what, condition, seconds=30.0, shown=None, every=0.05):
    """Polls condition() until it gives something true and returns that;
    fails naming `what` and what shown() gives then."""
    end = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"{what}: not within {seconds:.0f} s" + (f" (shown: {shown()!r})" if shown else ""))
        time.sleep(every)


class Processes:
    """The processes this driver starts; each is ended by its own id."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.started.append(process)
        return process

    def end(self, process):
        if process.poll() is None:
            os.kill(process.pid, signal.SIGCONT)
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def end_all(self):
        for process in reversed(self.started):
            self.end(process)


def start_tool(processes, tool, work, options):
    """The emulator tool with `options`; returns it and its terminal's path."""
    err = open(os.path.join(work, "tool.err"), "w")
    process = processes.start([tool, *options], stdout=subprocess.PIPE, stderr=err, text=True)
    pty = process.stdout.readline().strip()
    if not pty.startswith("/"):
        raise Failure(f"the emulator tool gave no terminal: {open(err.name).read()}")
    return process, pty


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


class Window:
    """A running analyzer reading `pty`, as AT-SPI shows it. It runs from a
    copy in `work`, so its settings file is its own and starts empty."""

    def __init__(self, processes, analyzer, work, pty):
        program = os.path.join(work, os.path.basename(analyzer))
        shutil.copy(analyzer, program)
        self.log = open(os.path.join(work, "analyzer.out"), "w")
        self.process = processes.start([program, "-d", pty], stdout=self.log, stderr=subprocess.STDOUT)
        app = wait_for("the analyzer on the accessibility bus", lambda: app_of(self.process.pid))
        # Values and descriptions change without events: read them afresh.
        app.set_cache_mask(Atspi.Cache.NONE)
        self.grid = wait_for('a control named "Channels"', lambda: read_window.find_named(app, "Channels"))
        self.status = wait_for('a control named "Line status"', lambda: read_window.find_named(app, "Line status"))
        self.first_cell = None

    def cells(self):
        """(name, text, description) of every cell of "Channels"."""
        out = []
        for i in range(self.grid.get_child_count()):
            cell = self.grid.get_child_at_index(i)
            out.append((cell.get_name(), read_window.text_of(cell), cell.get_description()))
        return out

    def channel_1(self):
        if self.first_cell is None:
            self.first_cell = self.grid.get_child_at_index(0)
        return read_window.text_of(self.first_cell)

    def status_lines(self):
        """ "title: text" of every line of "Line status"."""
        out = []
        for i in range(self.status.get_child_count()):
            line = self.status.get_child_at_index(i)
            out.append(f"{line.get_name()}: {read_window.text_of(line)}")
        return out

    def status_line(self, title):
        for i in range(self.status.get_child_count()):
            line = self.status.get_child_at_index(i)
            if line.get_name() == title:
                return read_window.text_of(line)
        return None


def last_levels(recording):
    """The levels of the recording's last frame of levels (start code 00)."""
    levels = None
    for line in open(recording):
        fields = line.split()
        if len(fields) >= 3 and fields[1] == "00":
            levels = [int(v, 16) for v in fields[3:]]
    return levels


def check_flicker(window, recording):
    """Every cell shows its channel's last level and what it did; the RDM
    frames (the last frame of all among them) change no cell."""
    start_codes = lambda: window.status_line("Start codes")  # noqa: E731
    wait_for("all frames counted in Start codes", lambda: start_codes() == FLICKER_START_CODES, shown=start_codes)
    levels = last_levels(recording)
    assert len(levels) == FLICKER_SLOTS
    cells = window.cells()
    if len(cells) != CHANNELS:
        raise Failure(f'"Channels" has {len(cells)} cells, not {CHANNELS}')
    wrong = []
    for n, (name, text, description) in enumerate(cells, start=1):
        value = str(levels[n - 1]) if n <= FLICKER_SLOTS else ""
        state = FLICKER_STATE.get(n % 10, "unchanged") if n <= FLICKER_SLOTS else "unchanged"
        if (name, text, description) != (f"Channel {n}", value, state):
            wrong.append(f"{name!r} {text!r} {description!r} (expected {value!r} {state!r})")
    if wrong:
        raise Failure(f"{len(wrong)} cells are wrong, the first: " + "; ".join(wrong[:5]))
    print(f"flicker: {FLICKER_SLOTS} cells show the last levels, up/down/changed and back/unchanged as sent, "
          f"{CHANNELS - FLICKER_SLOTS} empty; start codes {FLICKER_START_CODES}")


def check_slots(window):
    """The tool's 24-slot line fills channels 1 to 24, no others."""
    slots = lambda: window.status_line("Slots")  # noqa: E731
    wait_for("Slots 24", lambda: slots() == str(LIVE_SLOTS), shown=slots)
    cells = window.cells()
    filled = [n for n, (_, text, _) in enumerate(cells, start=1) if text != ""]
    if filled != list(range(1, LIVE_SLOTS + 1)) or len(cells) != CHANNELS:
        raise Failure(f"{len(cells)} cells, with text: {filled}")
    print(f"24 slots: {len(filled)} cells with text, {len(cells) - len(filled)} without")


def no_dmx_seconds(text):
    found = re.fullmatch(r"No DMX for (\d+\.\d) s", text or "")
    return float(found.group(1)) if found else None


def check_stop_and_resume(window, tool):
    """Held, the line shows "No DMX for N.N s" soon after its last frame, and
    N.N grows; sent again, "DMX back after N.N s"."""
    line = lambda: window.status_line("Line")  # noqa: E731
    first = window.channel_1()
    wait_for("channel 1 counting", lambda: window.channel_1() not in ("", first), shown=window.channel_1)
    wait_for('Line "receiving"', lambda: line() == "receiving", shown=line)

    os.kill(tool.pid, signal.SIGSTOP)
    last = window.channel_1()
    last_change = time.monotonic()

    def no_dmx():
        nonlocal last, last_change
        value = window.channel_1()
        if value != last:  # a frame already on its way
            last, last_change = value, time.monotonic()
        line = window.status_line("Line")
        return line if no_dmx_seconds(line) is not None else None

    said = wait_for('"No DMX for N.N s"', no_dmx, seconds=10, shown=line)
    noticed = time.monotonic() - last_change
    if noticed > NO_DMX_WITHIN:
        raise Failure(f'"{said}" came {noticed:.2f} s after the last frame shown, later than {NO_DMX_WITHIN} s')
    if no_dmx_seconds(said) < 1.0:
        raise Failure(f'"{said}" before a second without DMX')
    later = wait_for("No DMX for 2.0 s or more", lambda: (no_dmx_seconds(line()) or 0) >= 2.0 and line(), seconds=10,
                     shown=line)
    print(f'a line that stops: "{said}" {noticed:.2f} s after the last frame shown, then "{later}"')

    os.kill(tool.pid, signal.SIGCONT)
    back = wait_for('"DMX back after N.N s"', lambda: re.fullmatch(r"DMX back after (\d+\.\d) s", line() or ""),
                    seconds=10, shown=line)
    if float(back.group(1)) < 2.0:
        raise Failure(f'"{back.group(0)}" after a gap of more than 2 s')
    resumed = window.channel_1()
    wait_for("channel 1 counting again", lambda: window.channel_1() != resumed, shown=window.channel_1)
    print(f'and comes back: "{back.group(0)}"')


def main():
    analyzer, tool, scene = sys.argv[1:4]
    processes = Processes()
    work = tempfile.mkdtemp(prefix="lumivane-atspi-")
    window = None
    try:
        recording = os.path.join(work, "flicker.txt")
        with open(recording, "w") as out:
            subprocess.run([scene, str(FLICKER_SLOTS)], stdout=out, check=True)

        line, pty = start_tool(processes, tool, work, ["--replay", recording])
        window = Window(processes, analyzer, work, pty)
        check_flicker(window, recording)
        processes.end(window.process)
        processes.end(line)

        line, pty = start_tool(processes, tool, work, ["--slots", str(LIVE_SLOTS)])
        window = Window(processes, analyzer, work, pty)
        check_slots(window)
        check_stop_and_resume(window, line)
        return 0
    except Failure as failure:
        print(f"analyzer over AT-SPI: {failure}")
        if window is not None and window.process.poll() is None:
            print("Line status: " + "; ".join(window.status_lines()))
        for name in ("analyzer.out", "tool.err"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                print(f"--- {name}:\n{open(path).read()}")
        return 1
    finally:
        processes.end_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
