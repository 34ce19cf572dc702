#!/usr/bin/python3
"""The web page as a blind pupil hears it: in Chromium or Firefox, through the real Orca, in the
session orca.sh sets up.

Serves the built site from 127.0.0.1, opens the page in the browser as an app window (Chromium)
or a kiosk (Firefox), with nothing of the browser's own around it, and presses
the button once by Space and once by a click. After each press, Orca must have said the press's
words once: the elements, which of them are even and which odd, and the four results, which are
computed here again from the elements heard. No earlier press is said again, and the focus stays
on the button.

Usage: orca-page.py SITE-DIR before|steps WORK-DIR [chromium|firefox]
  steps   three steps by F8 in place of the presses: each step's sentence said once, as the
          step is taken, none said again, and the focus left on the button

Orca runs before the browser starts. Chromium shows its pages on the accessibility bus only to a
screen reader that was running when the browser started: Orca turned on after it finds no page
at all, whatever the page does, until the browser is started again.
"""

import functools
import http.server
import importlib.machinery
import json
import os
import re
import subprocess
import sys
import threading
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "Работа с элементами массива"
BUTTON = "МАССИВ"
# A browser's first start on a busy machine takes its time.
DEADLINE_SECONDS = 90


def load_by_path(name, file_name):
    loader = importlib.machinery.SourceFileLoader(name, os.path.join(HERE, file_name))
    module = types.ModuleType(loader.name)
    module.__file__ = loader.path
    loader.exec_module(module)
    return module


# The session, Orca's log and the words a press is to be heard as, shared with the window's test.
orca = load_by_path("orca_test", "orca.py")
check, wait_until = orca.check, orca.wait_until

HEARD_ELEMENTS = re.compile(r"Элементы массива: (-?\d+(?:, -?\d+)*)\.")


class Site:
    """The built site over HTTP from 127.0.0.1, as a school's web server would give it: its
    service worker needs a secure origin, which file:// is not."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):  # noqa: A002 — the base class's name
        pass


def start_chromium(session, url):
    profile = os.path.join(session.work, "chromium")
    os.makedirs(os.path.join(profile, "Default"))
    # A Russian page in a fresh profile would have Chromium offer to translate it, in an alert
    # Orca reads out.
    with open(os.path.join(profile, "Default", "Preferences"), "w", encoding="utf-8") as file:
        json.dump({"translate": {"enabled": False}}, file)
    command = ["chromium", f"--user-data-dir={profile}", "--no-first-run", "--disable-sync",
               "--disable-background-networking", "--disable-component-update", "--disable-gpu",
               "--disable-features=Translate", f"--app={url}"]
    # Root cannot start Chromium with its sandbox.
    if os.getuid() == 0:
        command.insert(1, "--no-sandbox")
    return session.start("chromium", command)


# A fresh Firefox profile's own pages, offers and connections, none of which the page is to be
# heard with: the first run's welcome and its notices, the default browser question, a new tab
# loaded out of sight in advance (which Orca would announce), the offer to translate a Russian
# page, and whatever it would fetch on its own.
FIREFOX_PREFERENCES = {
    "browser.newtab.preload": False,
    "browser.newtabpage.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "startup.homepage_welcome_url": "",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.translations.enable": False,
    "browser.translations.automaticallyPopup": False,
    "app.update.enabled": False,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
}


def start_firefox(session, url):
    profile = os.path.join(session.work, "firefox")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as file:
        for name, value in FIREFOX_PREFERENCES.items():
            file.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    # Firefox turns its accessibility on for a screen reader it finds running as it starts;
    # the desktop's own switch says to, whatever it finds.
    environment = dict(os.environ, GNOME_ACCESSIBILITY="1")
    return session.start("firefox", ["firefox-esr", "--no-remote", "--profile", profile,
                                     "--kiosk", url], env=environment)


BROWSERS = {"chromium": start_chromium, "firefox": start_firefox}
# How each browser is named on the accessibility bus.
APPLICATION_NAMES = {"chromium": ("chromium",), "firefox": ("firefox", "firefox-esr")}


def find_window(session, browser):
    """Gives the focus to the browser's visible window of the page's title, once it is there.
    A browser opens and closes windows of its own as it starts, and xdotool's search fails
    outright (status 1) when a window it is looking at goes meanwhile; so the search is made
    again until a window of that title is there and takes the focus."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    said = ""
    while True:
        check(session.program_process.poll() is None,
              f"{browser} ended with status {session.program_process.returncode}")
        try:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                                   capture_output=True, text=True, timeout=DEADLINE_SECONDS)
            said = found.stderr.strip()
            for window in found.stdout.split():
                # A window manager would give the new window the focus; on a bare X server
                # the test does. A window gone by now fails here, and the search goes on.
                focused = subprocess.run(["xdotool", "windowfocus", "--sync", window],
                                         capture_output=True, text=True, timeout=10)
                if focused.returncode == 0:
                    session.window = window
                    return
                said = focused.stderr.strip()
        except subprocess.TimeoutExpired as expired:
            said = f"{expired.cmd} took more than {expired.timeout} s"
        check(time.monotonic() < deadline, f"waited {DEADLINE_SECONDS} s for a visible window "
                                           f"named {TITLE!r} to take the focus (xdotool: {said})")
        time.sleep(0.1)


def find_button(pyatspi, reader, browser):
    def button():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and \
                    application.name.lower() in APPLICATION_NAMES[browser]:
                found = pyatspi.findDescendant(
                    application, lambda node: node is not None and node.name == BUTTON
                    and node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
                if found is not None:
                    return found
        return None

    return reader.pump_until(button, "the page's button on the accessibility bus")


def words_heard(session, since):
    return [line for line in session.spoken()[since:] if "Сумма всех элементов" in line]


# What the first three steps of any run say: the reseed, the array made, the look set.
STEP_SENTENCES = ("Генератор случайных чисел запущен заново, от часов.",
                  "Создан массив Elements: 15 нулей.",
                  "Шрифт — полужирный, 14 пт; цвет — красный.")


def hear_steps(session, find_button_anew, reader, pyatspi):
    for number, sentence in enumerate(STEP_SENTENCES, start=1):
        before_speech = len(session.spoken())
        subprocess.run(["xdotool", "key", "--window", session.window, "F8"], check=True,
                       timeout=DEADLINE_SECONDS)
        wait_until(lambda: any(sentence in line for line in session.spoken()[before_speech:]),
                   f"Orca to speak step {number}", pump=session.orca_alive)
        # Whatever else is still on its way comes in well under this.
        time.sleep(1.0)
        said = session.spoken()[before_speech:]
        heard = [line for line in said if sentence in line]
        check(len(heard) == 1 and heard[0].strip() == sentence,
              f"step {number}: Orca said {said}, «{sentence}» expected once")
        for other in STEP_SENTENCES:
            check(other == sentence or not any(other in line for line in said),
                  f"step {number}: another step's sentence was said too: {said}")
        # The button found again, once the events on their way are in: as the region first
        # comes, Chromium marks its document busy and then loaded again, and what this process
        # last heard of the button may be out of date by then. Focus taken away stays away.
        reader.pump_until(
            lambda: find_button_anew().getState().contains(pyatspi.STATE_FOCUSED),
            f"step {number} to leave the focus on the button", seconds=5)
        print(f"step {number} (F8), Orca before: " +
              " | ".join(f"SPEECH OUTPUT: '{line}'" for line in said))


def run(site_folder, order, work, browser="chromium"):
    if order not in ("before", "steps") or browser not in BROWSERS:
        print("usage: orca-page.py SITE-DIR before|steps WORK-DIR [chromium|firefox]",
              file=sys.stderr)
        return 2
    site = Site(site_folder)
    session = orca.Session(None, work)
    try:
        session.start_orca()
        session.program_process = BROWSERS[browser](session, site.url)
        find_window(session, browser)
        import pyatspi  # noqa: E402 — only now: it would start the accessibility bus itself
        reader = orca.load_screen_reader_checks()
        button = find_button(pyatspi, reader, browser)
        reader.pump_until(lambda: button.getState().contains(pyatspi.STATE_FOCUSED),
                          "the focus on the button")
        # Whatever Orca says of the page as it finds it is said before the first press: up to
        # its word that the page has loaded (Firefox's window title, which Orca says first,
        # holds the page's title too).
        loaded = f"Finished loading {TITLE}"
        wait_until(lambda: any(loaded in said for said in session.spoken()),
                   "Orca to find the page", seconds=DEADLINE_SECONDS, pump=session.orca_alive)
        time.sleep(1.0)
        if order == "steps":
            hear_steps(session, lambda: find_button(pyatspi, reader, browser), reader, pyatspi)
            return 0

        heard_before = []
        for number, how in enumerate(("Space", "click"), start=1):
            before_speech = len(session.spoken())
            orca.press(session, how, button, pyatspi)
            wait_until(lambda: words_heard(session, before_speech),
                       f"Orca to speak press {number} ({how})", pump=session.orca_alive)
            # Whatever else is still on its way comes in well under this.
            time.sleep(1.0)
            said = session.spoken()[before_speech:]
            heard = words_heard(session, before_speech)
            check(len(heard) == 1, f"press {number} ({how}): Orca said {said}, one press's words"
                                   " expected once")
            elements = HEARD_ELEMENTS.search(heard[0])
            check(elements is not None, f"press {number}: no elements in {heard[0]!r}")
            elements = [int(value) for value in elements.group(1).split(", ")]
            check(len(elements) == 15 and all(-7 <= value <= 20 for value in elements),
                  f"press {number}: heard the elements {elements}")
            words = orca.expected_words(elements, reader.expected_results(elements))
            check(heard[0].strip() == words,
                  f"press {number}: Orca said «{heard[0]}», expected «{words}»")
            for earlier in heard_before:
                check(not any(earlier in line for line in said),
                      f"press {number}: an earlier press was said again: {said}")
            heard_before.append(words)
            check(button.getState().contains(pyatspi.STATE_FOCUSED),
                  f"press {number} took the focus away from the button")
            print(f"press {number} ({how}), Orca {order}: " +
                  " | ".join(f"SPEECH OUTPUT: '{line}'" for line in said))
        return 0
    except Exception as failure:  # noqa: BLE001 — any of them fails the test, with the logs
        orca.report_failure(session, failure, "Orca started before the page", f"{browser}.log")
        return 1
    finally:
        session.close()
        site.close()


if __name__ == "__main__":
    sys.exit(run(*sys.argv[1:5]))
