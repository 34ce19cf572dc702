#!/usr/bin/python3
"""The program as a blind pupil hears it: through the real Orca, in a session set up by orca.sh.

Starts Orca and the program, in the order asked, gives the window the focus, presses the button
once by Space and once by a click, and after each press checks what Orca said (the `SPEECH
OUTPUT:` lines of its log) against the numbers that press printed, read from the program's
printed text over AT-SPI: the elements, which of them are even and which odd, and the four
results, said once and only once, with the focus left on the button. Then it reads the first
press's lines back with Orca's flat review.

Usage: orca.py PROGRAM before|after|after-on-running-bus|report WORK-DIR
  after                 the accessibility bus starts with Orca, after the program
  after-on-running-bus  the bus runs before the program, as in a desktop session that starts it
                        at login, with the screen reader flag off until Orca turns it on
  report                a program whose press meets a run-time error: its report must be
                        heard as it opens, and close (see hear_report)
  steps                 F8 steps through a press: each step's sentence is heard once, and the
                        stepping window's variables are read over AT-SPI (see hear_steps)
"""

import importlib.machinery
import os
import re
import signal
import subprocess
import sys
import time
import types

from waits import DEADLINE_SECONDS, check, wait_until

BUTTON = "МАССИВ"
HERE = os.path.dirname(os.path.abspath(__file__))


def listed(numbers):
    return ", ".join(str(number) for number in numbers)


def expected_words(elements, results):
    """What a listener is to hear for one press, put together here from its printed numbers."""
    even = [value for value in elements if value % 2 == 0]
    odd = [value for value in elements if value % 2 != 0]
    sentences = [f"Элементы массива: {listed(elements)}."]
    sentences.append(f"Чётные элементы: {listed(even)}." if even else "Чётных элементов нет.")
    sentences.append(f"Нечётные элементы: {listed(odd)}." if odd else "Нечётных элементов нет.")
    sentences += [f"{line}." for line in results]
    return " ".join(sentences)


# "07:00:37.266993 - SPEECH OUTPUT: 'notification …'{'established': False}"; an utterance of
# several lines (a line of text read with its end) runs on over them.
SPEECH_OUTPUT = re.compile(r"SPEECH OUTPUT: '(.*?)' ?[{\[]", re.DOTALL)


class Session:
    def __init__(self, program, work):
        self.program = program
        self.work = work
        self.orca_log = os.path.join(work, "orca.debug")
        self.processes = []
        self.logs = []

    def start(self, name, command, **options):
        log = open(os.path.join(self.work, f"{name}.log"), "w")
        self.logs.append(log)
        process = subprocess.Popen(command, stdout=log, stderr=log, **options)
        self.processes.append(process)
        return process

    def start_orca(self):
        environment = dict(os.environ, PYTHONPATH=self.work)
        self.orca = self.start("orca", [
            "orca", "--debug", f"--debug-file={self.orca_log}",
            f"--user-prefs={os.path.join(self.work, 'orca-settings')}"], env=environment)
        # It says that it is on once it has asked for the events it listens to.
        wait_until(self.spoken, "Orca to start", pump=self.orca_alive)

    def orca_alive(self):
        check(self.orca.poll() is None, f"Orca ended with status {self.orca.returncode}")
        return False

    def start_program(self):
        self.program_process = self.start("program", [self.program])
        self.window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--classname", "array-elements"],
            check=True, capture_output=True, text=True, timeout=DEADLINE_SECONDS).stdout.split()[0]

    def focus_window(self):
        # A window manager would give the new window the focus; on a bare X server the test does.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True,
                       timeout=DEADLINE_SECONDS)

    def orca_output(self):
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        return [match.group(1) for match in SPEECH_OUTPUT.finditer(self.orca_output())]

    def close(self):
        # Orca takes its time over SIGTERM; nothing of it is needed any more.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGKILL if process is self.orca else signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        for log in self.logs:
            log.close()


def report_failure(session, failure, situation, program_log):
    """Why the test failed, with the ends of the program's and Orca's own logs and what Orca
    said last."""
    print(f"FAILED ({situation}): {failure}", file=sys.stderr)
    for name in (program_log, "orca.log"):
        path = os.path.join(session.work, name)
        if os.path.exists(path) and os.path.getsize(path):
            with open(path, errors="replace") as log:
                sys.stderr.write(f"--- {name}\n{log.read()[-4000:]}")
    sys.stderr.write("--- what Orca said\n" + "\n".join(session.spoken()[-20:]) + "\n")


def load_screen_reader_checks():
    """The printed lines' own checks, from the pyatspi test; loading it connects to AT-SPI."""
    # Its file name is no module name, so it is loaded by path.
    loader = importlib.machinery.SourceFileLoader(
        "screen_reader", os.path.join(HERE, "screen-reader.py"))
    module = types.ModuleType(loader.name)
    loader.exec_module(module)
    return module


def find_program(pyatspi, reader):
    frame = reader.pump_until(reader.find_application,
                              "the program on the accessibility bus").getChildAtIndex(0)
    children = [frame.getChildAtIndex(index) for index in range(frame.childCount)]
    texts = [child for child in children if child.getRole() == pyatspi.ROLE_TEXT]
    buttons = [child for child in children if child.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(len(texts) == 1 and len(buttons) == 1,
          f"the frame holds {[child.getRoleName() for child in children]}")
    return texts[0].queryText(), buttons[0]


# How the registry names the event each press raises: a notification shown.
PRESS_EVENT = "Object:StateChanged:Showing"


def wait_for_orca_listening(reader):
    """Orca 48 says the focused button first and only then asks for the events it listens to;
    the program sends only events someone asked for, so a press before that goes unheard. The
    registry tells the program of each new listener before it answers anyone, so once it lists
    Orca's listener for the press's event, the program knows of it by the time it answers the
    next call made to it (the press's first read of the printed text)."""
    from gi.repository import Gio  # noqa: E402

    session_bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session_bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                     None, None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    own_name = bus.get_unique_name()

    def listened():
        events = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                               "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                               Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        return any(listener != own_name and event.rstrip(":") == PRESS_EVENT
                   for listener, event in events)

    reader.pump_until(listened, f"Orca to listen for {PRESS_EVENT}")
    bus.close_sync(None)


def press(session, how, button, pyatspi):
    if how == "Space":
        subprocess.run(["xdotool", "key", "--window", session.window, "space"], check=True,
                       timeout=DEADLINE_SECONDS)
    else:
        x, y, width, height = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2),
                        str(y + height // 2), "click", "1"], check=True, timeout=DEADLINE_SECONDS)


def orca_major_version():
    version = subprocess.run(["orca", "--version"], check=True, capture_output=True, text=True,
                             timeout=DEADLINE_SECONDS).stdout
    major = re.search(r"(\d+)\.", version)
    check(major is not None, f"orca --version said {version!r}")
    return int(major.group(1))


# What Orca says when asked for a notification before the first it kept.
LIST_TOP = "Top"

# What Orca says for the Orca modifier, KP_Insert in its desktop layout.
ORCA_KEY_NAME = "insert"

# A program whose press meets a run-time error (FailingPress.cpp), heard with Orca started first.
ORDERS = ("before", "after", "after-on-running-bus", "report", "steps")

# What the report of that error says, under the window's own title, and its one button.
REPORT_TITLE = "Работа с элементами массива"
REPORT_TEXTS = ("Ошибка выполнения 2: Переполнение", "Программа будет закрыта.")
REPORT_BUTTON = "Закрыть"
# The press printed three elements before the error.
REPORT_PRESS_WORDS = "Элементы массива: 1, 2, 3."
# The run-time error's exit status, once the report is closed.
RUN_TIME_ERROR_STATUS = 2


def hear_report(session, button, pyatspi):
    """The press opens the report: Orca says it is an alert, with the window's title, then its
    texts, once each, then its button; the press's own words are said too. Space closes it, and
    the program ends with the run-time error's status."""
    before_speech = len(session.spoken())
    press(session, "Space", button, pyatspi)
    wait_until(lambda: any(REPORT_BUTTON in line for line in session.spoken()[before_speech:]),
               "Orca to say the report's button", pump=session.orca_alive)
    # Whatever else is still on its way comes in well under this.
    time.sleep(1.0)
    said = session.spoken()[before_speech:]

    def first(predicate, what):
        found = [index for index, line in enumerate(said) if predicate(line)]
        check(found, f"Orca did not say {what}: {said}")
        return found[0]

    alert = first(lambda line: line.startswith("alert") and REPORT_TITLE in line, "the alert")
    texts = first(lambda line: REPORT_TEXTS[0] in line, "the report's message")
    close = first(lambda line: line.startswith(REPORT_BUTTON), "the report's button")
    check(alert < texts < close, f"Orca said the report out of order: {said}")
    for text in REPORT_TEXTS:
        repeated = sum(line.count(text) for line in said)
        check(repeated == 1, f"«{text}» said {repeated} times: {said}")
    check(any(REPORT_PRESS_WORDS in line for line in said),
          f"the press's words «{REPORT_PRESS_WORDS}» unsaid: {said}")
    print("the report, Orca before: " + " | ".join(f"SPEECH OUTPUT: '{line}'" for line in said))

    # To the report, which has the focus now.
    subprocess.run(["xdotool", "key", "space"], check=True, timeout=DEADLINE_SECONDS)
    wait_until(lambda: session.program_process.poll() is not None,
               "the program to end once the report is closed", pump=session.orca_alive)
    check(session.program_process.returncode == RUN_TIME_ERROR_STATUS,
          f"the program ended with status {session.program_process.returncode}")


def hear_once(session, keys, words, button, pyatspi, before_speech=None):
    """After KEYS in the window (pressed here unless BEFORE_SPEECH says they were), Orca says
    WORDS once and only once, and the focus stays on the button; returns all it said."""
    if before_speech is None:
        before_speech = len(session.spoken())
        subprocess.run(["xdotool", "key", "--window", session.window, keys], check=True,
                       timeout=DEADLINE_SECONDS)
    wait_until(lambda: any(words in line for line in session.spoken()[before_speech:]),
               f"Orca to say «{words}» after {keys}", pump=session.orca_alive)
    # Whatever else is still on its way comes in well under this.
    time.sleep(1.0)
    said = session.spoken()[before_speech:]
    heard = sum(line.count(words) for line in said)
    check(heard == 1, f"{keys}: Orca said {said}, «{words}» {heard} times")
    check(button.getState().contains(pyatspi.STATE_FOCUSED), f"{keys} took the focus away")
    print(f"{keys}: " + " | ".join(f"SPEECH OUTPUT: '{line}'" for line in said))
    return said


def hear_zoom(session, button, pyatspi):
    """A zoom key is heard once, as the new zoom, with the focus left on the button."""
    hear_once(session, "ctrl+plus", "Масштаб 125 %", button, pyatspi)


# The first steps of every run say the same; the fourth says the first element drawn.
FIRST_STEPS = (
    "Генератор случайных чисел запущен заново, от часов.",
    "Создан массив Elements: 15 нулей.",
    "Шрифт — полужирный, 14 пт; цвет — красный.",
)
STEPPING_TITLE = "Ход выполнения"
VARIABLES = ("i", "r", "SumAll", "SumEven", "ProductAll", "ProductOdd", "Цвет")


def stepping_window(pyatspi, reader):
    def found():
        application = reader.find_application()
        if application is None:
            return None
        for index in range(application.childCount):
            frame = application.getChildAtIndex(index)
            if frame is not None and frame.name == STEPPING_TITLE:
                return frame
        return None
    return reader.pump_until(found, f"the window «{STEPPING_TITLE}» on the accessibility bus")


def find_part(accessible, role, name=None, description=None):
    if accessible.getRole() == role and name in (None, accessible.name) \
            and description in (None, accessible.description):
        return accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = find_part(child, role, name, description) if child is not None else None
        if found is not None:
            return found
    return None


def hear_steps(session, button, pyatspi, reader):
    """Four presses of F8 in the form window: Orca says each step's sentence once, the focus
    stays on the button, and the variables are a table a screen reader reads cell by cell."""
    for number in range(1, 5):
        before_speech = len(session.spoken())
        subprocess.run(["xdotool", "key", "--window", session.window, "F8"], check=True,
                       timeout=DEADLINE_SECONDS)
        # Only the fourth step's words are read from the window: its r is the clock's.
        if number <= len(FIRST_STEPS):
            words = FIRST_STEPS[number - 1]
        else:
            frame = stepping_window(pyatspi, reader)
            sentence = find_part(frame, pyatspi.ROLE_LABEL, description="Шаг")
            check(sentence is not None, "the stepping window has no sentence label")
            reader.pump_until(lambda: "Элемент 1 =" in sentence.name,
                              "the fourth step's sentence on screen")
            # Said as it is read: ⌊x × 28⌋ as «целая часть от x × 28».
            words = sentence.name.replace("⌊", "целая часть от ").replace("⌋", ",")
        hear_once(session, f"F8 (step {number})", words, button, pyatspi, before_speech)

    frame = stepping_window(pyatspi, reader)
    table = find_part(frame, pyatspi.ROLE_TABLE, "Переменные")
    check(table is not None, "the stepping window has no table of the variables")
    cells = table.queryTable()
    names = [cells.getRowDescription(row) for row in range(cells.nRows)]
    check(tuple(names) == VARIABLES, f"the variables' rows are {names}")
    values = {name: cells.getAccessibleAt(row, 0).name for row, name in enumerate(names)}
    check(values["i"] == "1" and values["SumAll"] == "—" and values["Цвет"] == "красный",
          f"the variables read {values} after the first element's step")
    print(f"the variables, over AT-SPI: {values}")


def run(program, order, work):
    if order not in ORDERS:
        print(f"usage: orca.py PROGRAM {'|'.join(ORDERS)} WORK-DIR", file=sys.stderr)
        return 2
    session = Session(program, work)
    try:
        if order in ("before", "report", "steps"):
            session.start_orca()
            session.start_program()
            session.focus_window()
        else:
            if order == "after-on-running-bus":
                subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=True,
                               capture_output=True, timeout=DEADLINE_SECONDS)
            session.start_program()
            session.focus_window()
            # Turned on now, Orca finds the program already running, the focus already on it.
            session.start_orca()

        import pyatspi  # noqa: E402 — only now: it would start the accessibility bus itself
        reader = load_screen_reader_checks()
        text, button = find_program(pyatspi, reader)
        reader.pump_until(lambda: button.getState().contains(pyatspi.STATE_FOCUSED),
                          "the focus on the button")
        # Orca has found the window when it has said the button it holds the focus.
        wait_until(lambda: any(BUTTON in said for said in session.spoken()),
                   "Orca to say the button", pump=session.orca_alive)
        wait_for_orca_listening(reader)
        if order == "report":
            hear_report(session, button, pyatspi)
            return 0
        if order == "steps":
            hear_steps(session, button, pyatspi, reader)
            return 0

        press_words = []
        for number, how in enumerate(("Space", "click"), start=1):
            before_text = text.characterCount
            before_speech = len(session.spoken())
            press(session, how, button, pyatspi)
            reader.pump_until(lambda: text.characterCount > before_text
                              and text.getText(text.characterCount - 1, -1) == "\n"
                              and text.getText(before_text, -1).count("\n") == 6,
                              f"press {number}'s text")
            lines = text.getText(before_text, -1).split("\n")
            elements = reader.elements_of(lines[0])
            results = lines[2:6]
            check(results == reader.expected_results(elements),
                  f"press {number} printed {results} for {elements}")
            words = expected_words(elements, results)
            press_words.append(words)

            def heard():
                said = session.spoken()[before_speech:]
                return [line for line in said if "Сумма всех элементов" in line]

            wait_until(heard, f"Orca to speak press {number} ({how})", pump=session.orca_alive)
            # Whatever else is still on its way comes in well under this.
            time.sleep(1.0)
            said = session.spoken()[before_speech:]
            heard_press = [line for line in said if words in line]
            check(len(heard_press) == 1,
                  f"press {number} ({how}): Orca said {said}, expected «{words}» once")
            for sentence in words.split(". "):
                repeated = sum(line.count(sentence) for line in said)
                check(repeated == 1, f"press {number}: «{sentence}» said {repeated} times: {said}")
            # Nor are the printed lines read out as they stand, as a second saying.
            for line in lines[:2]:
                check(not any(line.strip() in utterance for utterance in said),
                      f"press {number}: Orca read the printed line {line!r} as well: {said}")
            check(button.getState().contains(pyatspi.STATE_FOCUSED),
                  f"press {number} took the focus away from the button")
            print(f"press {number} ({how}), Orca {order}: " +
                  " | ".join(f"SPEECH OUTPUT: '{line}'" for line in said))

        # Earlier presses, by flat review: its top is the first printed line, and its next lines
        # go down the printed text (the elements twice, then the results).
        printed = text.getText(0, -1).split("\n")
        for keys, line in (("KP_Insert+KP_Home", 0), ("KP_Page_Up", 1), ("KP_Page_Up", 2)):
            before_speech = len(session.spoken())
            subprocess.run(["xdotool", "key", "--window", session.window, keys], check=True,
                           timeout=DEADLINE_SECONDS)
            # Orca 48 names the Orca key itself as it goes down; Orca 43 does not.
            review = wait_until(lambda: [said for said in session.spoken()[before_speech:]
                                         if said != ORCA_KEY_NAME],
                                f"flat review to read line {line + 1}", pump=session.orca_alive)
            check(review[0].strip() == printed[line].strip(),
                  f"flat review read {review} for line {line + 1}, {printed[line]!r}")

        # Every earlier press, also those printed below the window's edge, from the
        # notifications Orca kept, one each: back from the last; Orca 48 goes on to past the
        # first, where it says it is at the top of its list and says the first again (Orca 43's
        # "previous" is always the one before the last).
        steps = [("KP_Insert+n", 2, False), ("KP_Insert+ctrl+n", 1, False)]
        if orca_major_version() >= 44:
            steps.append(("KP_Insert+ctrl+n", 1, True))
        for keys, number, at_top in steps:
            before_speech = len(session.spoken())
            subprocess.run(["xdotool", "key", "--window", session.window, keys], check=True,
                           timeout=DEADLINE_SECONDS)
            words = press_words[number - 1]
            said = wait_until(lambda: [line for line in session.spoken()[before_speech:]
                                       if words in line],
                              f"Orca to say press {number} again ({keys})",
                              pump=session.orca_alive)
            everything = session.spoken()[before_speech:]
            check(len(said) == 1 and said[0].startswith(words)
                  and (LIST_TOP in everything) == at_top,
                  f"{keys}: Orca said {everything} for press {number}"
                  + (", at the top of its list" if at_top else ""))
            print(f"{keys}, Orca {order}: " +
                  " | ".join(f"SPEECH OUTPUT: '{line}'" for line in everything))

        hear_zoom(session, button, pyatspi)
        return 0
    except Exception as failure:  # noqa: BLE001 — any of them fails the test, with the logs
        report_failure(session, failure, f"Orca started {order} the program", "program.log")
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(run(*sys.argv[1:4]))
