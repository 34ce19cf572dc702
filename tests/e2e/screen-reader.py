#!/usr/bin/python3
"""The program as a screen reader meets it: over AT-SPI, with the pyatspi client library.

Run where a screen reader runs (with-screen-reader.sh sets that up privately): it starts the
program, finds its frame and button, presses the button through AT-SPI twice, and reads what each
press printed from the accessible text, as inserted text and line by line, with each number's
colour. Then it zooms the window to 200 % with the keys and finds the frame, the button and the
printed characters where the zoom put them, and the new zoom in the press notification.

Usage: screen-reader.py PROGRAM WORK-DIR
"""

import os
import re
import struct
import subprocess
import sys
import time

import gi
import pyatspi

from waits import DEADLINE_SECONDS, Failure, check, wait_until

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

TITLE = "Работа с элементами массива"
BUTTON = "МАССИВ"
LABELS = (
    "Сумма всех элементов =",
    "Сумма четных элементов =",
    "Произведение всех элементов =",
    "Произведение нечетных элементов =",
)
RED, BLUE, MAGENTA, BLACK = "255,0,0", "0,0,255", "255,0,255", "0,0,0"


def pump_until(predicate, what, seconds=DEADLINE_SECONDS):
    """Runs the GLib main loop, which delivers AT-SPI events, until predicate() holds."""
    context = GLib.MainContext.default()
    return wait_until(predicate, what, seconds, pump=lambda: context.iteration(False))


# The program's own number texts: a space, then a minus sign if negative, then the digits.
def integer_text(value):
    return f" {value}" if value >= 0 else f" -{-value}"


def single(value):
    """Rounds to single precision, as each step of the program's products is."""
    return struct.unpack("f", struct.pack("f", value))[0]


def single_text(value):
    magnitude = abs(value)
    sign = "-" if value < 0 else ""
    if magnitude < 1e7 and magnitude == int(magnitude):
        return f" {sign}{int(magnitude)}"
    mantissa, exponent = f"{magnitude:.6e}".split("e")
    mantissa = mantissa.rstrip("0").rstrip(".")
    return f" {sign}{mantissa}E{exponent}"


def expected_results(elements):
    """The four labelled lines for the printed elements, computed here independently."""
    even = [value for value in elements if value % 2 == 0]
    product_all = 1.0
    product_odd = 1.0
    for value in elements:
        product_all = single(value * product_all)
        if value % 2 != 0:
            product_odd = single(value * product_odd)
    return [
        LABELS[0] + integer_text(sum(elements)),
        LABELS[1] + integer_text(sum(even)),
        LABELS[2] + single_text(product_all),
        LABELS[3] + single_text(product_odd),
    ]


NUMBER = re.compile(r" -?\d+")


def elements_of(line):
    check(re.fullmatch(r"(?: -?\d+){15}", line) is not None,
          f"line 1 is not fifteen numbers as printed: {line!r}")
    elements = [int(match.group()) for match in NUMBER.finditer(line)]
    check(all(-7 <= value <= 20 for value in elements), f"an element outside -7..20: {line!r}")
    return elements


def colours_of(text, start, end):
    """The fg-color of each number or label between start and end, in order."""
    colours = []
    offset = start
    while offset < end:
        attributes, run_start, run_end = text.getAttributeRun(offset, False)
        check(run_start <= offset < run_end, f"no attribute run at offset {offset}")
        named = dict(attribute.split(":", 1) for attribute in attributes)
        if text.getText(run_start, run_end).strip():
            check(named.get("weight") == "700" and named.get("size") == "14",
                  f"run {text.getText(run_start, run_end)!r} is not bold 14 pt: {named}")
            colours.append(named.get("fg-color"))
        offset = run_end
    return colours


def find_application():
    """The program on the accessibility bus, once it has a window there; None until then. The
    Orca test finds it so too."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(index)
        if candidate is not None and candidate.name == "array-elements" \
                and candidate.childCount > 0:
            return candidate
    return None


class Session:
    def __init__(self, program, work):
        self.inserted = []
        pyatspi.Registry.registerEventListener(self.inserted.append, "object:text-changed:insert")
        # Registered before the program starts, so its bridge knows at once that someone listens.
        self.log = open(os.path.join(work, "program.log"), "w")
        self.process = subprocess.Popen([program], stdout=self.log, stderr=self.log)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.log.close()

    def focus_window(self):
        # A window manager would give the new window the focus; on a bare X server the test does.
        self.window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--classname", "array-elements"],
            check=True, capture_output=True, text=True, timeout=DEADLINE_SECONDS).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True,
                       timeout=DEADLINE_SECONDS)


def has_state(accessible, state):
    return accessible.getState().contains(state)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return (box.x, box.y, box.width, box.height)


def line_starts(text):
    """The window position of the first character of every printed line."""
    starts, offset = [], 0
    while offset < text.characterCount:
        x, y, width, height = text.getCharacterExtents(offset, pyatspi.WINDOW_COORDS)
        starts.append((x, y, width, height))
        _, _, offset = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return starts


def check_zoom(session, frame, button, text, children):
    """At 200 % a screen reader's review and a magnifier find everything twice as far and as
    large, and the zoom is told through the press notification."""
    notifications = [child for child in children if child.getRole() == pyatspi.ROLE_NOTIFICATION]
    check(len(notifications) == 1, "no press notification")
    before = line_starts(text)
    _, _, width, height = extents(frame)
    check((width, height) == (553, 350), f"the frame is {width} x {height} at 100 %")
    check(extents(button) == (416, 304, 121, 33), f"the button is at {extents(button)} at 100 %")
    # 100 to 125, 150 and 200 %.
    subprocess.run(["xdotool", "key", "--window", session.window, "ctrl+plus", "ctrl+plus",
                    "ctrl+plus"], check=True, timeout=DEADLINE_SECONDS)
    pump_until(lambda: extents(frame)[2:] == (1106, 700), "the frame at 200 %")
    check(extents(button) == (832, 608, 242, 66), f"the button is at {extents(button)} at 200 %")
    after = line_starts(text)
    check(len(after) == len(before) == 12, f"{len(before)} lines at 100 %, {len(after)} at 200 %")
    for (x, y, w, h), (zx, zy, zw, zh) in zip(before, after):
        check(abs(zx - 2 * x) <= 1 and abs(zy - 2 * y) <= 1 and abs(zw - 2 * w) <= 2
              and abs(zh - 2 * h) <= 2,
              f"a line's first character is at {(zx, zy, zw, zh)} at 200 %, {(x, y, w, h)} at 100 %")
    label = notifications[0].getChildAtIndex(0)
    pump_until(lambda: label.name == "Масштаб 200 %", "the notification to say «Масштаб 200 %»")
    check(has_state(button, pyatspi.STATE_FOCUSED), "zooming took the focus away")
    print(f"at 200 %: frame {extents(frame)}, button {extents(button)}, "
          f"line starts {after[:2]}…, notification «{label.name}»")


def run(program, work):
    session = Session(program, work)
    try:
        application = pump_until(find_application, "the program on the accessibility bus")
        check(application.childCount == 1, f"{application.childCount} top-level objects")
        frame = application.getChildAtIndex(0)
        check(frame.getRole() == pyatspi.ROLE_FRAME,
              f"the window is a {frame.getRoleName()}, not a frame")
        check(frame.name == TITLE, f"the frame is named {frame.name!r}")

        children = [frame.getChildAtIndex(index) for index in range(frame.childCount)]
        texts = [child for child in children if child.getRole() == pyatspi.ROLE_TEXT]
        buttons = [child for child in children if child.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(len(texts) == 1 and len(buttons) == 1,
              f"the frame holds {[child.getRoleName() for child in children]}")
        printed, button = texts[0], buttons[0]
        check(has_state(printed, pyatspi.STATE_READ_ONLY)
              and not has_state(printed, pyatspi.STATE_EDITABLE)
              and has_state(printed, pyatspi.STATE_MULTI_LINE),
              "the printed text is not read-only multi-line text")
        check(button.name == BUTTON, f"the button is named {button.name!r}")
        check(has_state(button, pyatspi.STATE_FOCUSABLE), "the button cannot take the focus")
        action = button.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        check("Press" in names, f"the button's actions are {names}")

        session.focus_window()
        pump_until(lambda: has_state(button, pyatspi.STATE_FOCUSED), "the focus on the button")

        text = printed.queryText()
        check(text.characterCount == 0, "text is printed before the first press")
        for press in (1, 2):
            before = text.characterCount
            session.inserted.clear()
            check(action.doAction(names.index("Press")), "the Press action failed")
            event = pump_until(
                lambda: next((e for e in session.inserted if e.source == printed), None),
                f"the text inserted by press {press}")
            block = text.getText(before, -1)
            check(event.detail1 == before and event.detail2 == len(event.any_data),
                  f"press {press} inserted at {event.detail1}, {event.detail2} characters")
            check(event.any_data == block,
                  f"press {press} announced {event.any_data!r} but the text holds {block!r}")
            check(has_state(button, pyatspi.STATE_FOCUSED), "the press took the focus away")

            lines = block.split("\n")
            check(len(lines) == 7 and lines[6] == "", f"press {press} printed {block!r}")
            elements = elements_of(lines[0])
            check(lines[1] == lines[0], f"line 2 {lines[1]!r} differs from line 1 {lines[0]!r}")
            check(lines[2:6] == expected_results(elements),
                  f"results {lines[2:6]} for {elements}, expected {expected_results(elements)}")

            # Line by line as on screen: each line starts at the left edge, below the last.
            line_start = before
            tops = []
            for line in lines[:6]:
                read, start, end = text.getTextAtOffset(line_start, pyatspi.TEXT_BOUNDARY_LINE_START)
                check((read, start) == (line + "\n", line_start), f"line read as {read!r}")
                x, y, _, _ = text.getCharacterExtents(start, pyatspi.WINDOW_COORDS)
                check(0 <= x < 5, f"line {line!r} starts at x = {x}")
                tops.append(y)
                line_start = end
            check(tops == sorted(set(tops)), f"the lines' tops are {tops}")

            parity = [BLUE if value % 2 == 0 else MAGENTA for value in elements]
            line_two = before + len(lines[0]) + 1
            results = line_two + len(lines[1]) + 1
            check(colours_of(text, before, line_two) == [RED] * 15, "line 1 is not all red")
            check(colours_of(text, line_two, results) == parity,
                  f"line 2's colours are not the parity of {elements}")
            check(colours_of(text, results, text.characterCount) == [BLACK] * 8,
                  "the results are not black")
            print(f"press {press}: {lines[0]!r}; results {lines[2:6]}")

        check_zoom(session, frame, button, text, children)
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        session.close()
        with open(os.path.join(work, "program.log")) as log:
            sys.stderr.write(log.read())
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], sys.argv[2]))
