#!/usr/bin/python3
"""Start-up and memory of the program, the bare Qt window and the floor in a real GNOME Shell.

Run inside the session that end-to-end.sh --session starts (scripts/gnome-session.sh): the shell's
own extension writes a line to the shell's log the moment mutter first shows a window on screen,
on the same clock as ours. Each program is started in turn, interleaved, in each way a user may
meet it: as it starts by itself in the session, natively on Wayland (QT_QPA_PLATFORM=wayland),
through XWayland (QT_QPA_PLATFORM=xcb), and natively as if in a KDE session:

  start-up   from fork to mutter's first frame of its window;
  memory     VmRSS 1.5 s later;
  libraries  whether it mapped GTK, a Qt platform theme, or Mesa's EGL or llvmpipe.

Never run as a test. Usage: session-start.py SHELL-LOG STARTS NAME=PATH...
"""

import json
import os
import statistics
import subprocess
import sys
import time

WAYS = (
    ("as started", {}),
    ("native Wayland", {"QT_QPA_PLATFORM": "wayland"}),
    ("through XWayland", {"QT_QPA_PLATFORM": "xcb"}),
    # As in a KDE session: mutter draws no frame for it, as KWin would, but the rest is the same.
    ("KDE, on Wayland", {"QT_QPA_PLATFORM": "wayland", "XDG_CURRENT_DESKTOP": "KDE"}),
)
# The floor speaks X alone: natively on Wayland it has no figure.
X_ONLY = {"floor"}
SETTLE_SECONDS = 1.5
DEADLINE_SECONDS = 20
# What no program of ours should map: the desktop's toolkit and theme, and OpenGL done in
# software. libEGL.so.1 and libGLX.so.0 themselves are small dispatchers that Qt links.
HEAVY = (
    ("GTK", "libgtk-3.so"),
    ("theme", "/platformthemes/"),
    ("Mesa EGL", "libEGL_mesa.so"),
    ("llvmpipe", "libLLVM"),
)


class Failure(Exception):
    pass


class ShellLog:
    """The shell's standard output, read as it grows, one JSON event a line."""

    def __init__(self, path):
        self._file = open(path, encoding="utf-8", errors="replace")
        self._file.seek(0, os.SEEK_END)
        self._partial = ""

    def first_frame(self, pid, process):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while time.monotonic() < deadline:
            chunk = self._file.read()
            if not chunk:
                if process.poll() is not None:
                    raise Failure(f"pid {pid} ended with status {process.returncode} "
                                  "before its window appeared")
                time.sleep(0.002)
                continue
            lines = (self._partial + chunk).split("\n")
            self._partial = lines.pop()
            for line in lines:
                if not line.startswith("{"):
                    continue
                event = json.loads(line)
                if event.get("event") == "first-frame" and event.get("pid") == pid:
                    return event
        raise Failure(f"no window of pid {pid} within {DEADLINE_SECONDS} s")


def resident_mib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise Failure(f"no VmRSS for pid {pid}")


def heavy_libraries(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        mapped = maps.read()
    return [name for name, part in HEAVY if part in mapped]


def measure(path, environment, log):
    started = time.monotonic_ns()
    process = subprocess.Popen([path], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    try:
        event = log.first_frame(process.pid, process)
        start_up_ms = (event["at"] * 1000 - started) / 1e6
        time.sleep(SETTLE_SECONDS)
        figures = (start_up_ms, resident_mib(process.pid), heavy_libraries(process.pid),
                   event["client"])
    finally:
        process.terminate()
        _, errors = process.communicate(timeout=10)
    said = errors.decode(errors="replace").strip()
    return figures + (said,)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    log = ShellLog(sys.argv[1])
    starts = int(sys.argv[2])
    programs = [argument.split("=", 1) for argument in sys.argv[3:]]
    results = {}
    runs = [(name, path, way, extra) for way, extra in WAYS for name, path in programs
            if not (name in X_ONLY and extra.get("QT_QPA_PLATFORM") == "wayland")]
    for name, path, way, extra in runs:  # the file cache, not the program, is what a first
        measure(path, dict(os.environ, **extra), log)  # start shows
    for start in range(starts):
        # Each round in another order, so that no program always follows the same one.
        for k in range(len(runs)):
            name, path, way, extra = runs[(k + start) % len(runs)]
            start_up, resident, heavy, client, said = measure(path, dict(os.environ, **extra),
                                                              log)
            entry = results.setdefault((name, way), {"start": [], "memory": [], "heavy": set(),
                                                     "client": set(), "said": set()})
            entry["start"].append(start_up)
            entry["memory"].append(resident)
            entry["heavy"].update(heavy)
            entry["client"].add(client)
            if said:
                entry["said"].add(said)
            print(f"start {start + 1} {name:<12} {way:<17} {start_up:7.2f} ms, "
                  f"{resident:5.1f} MiB, {client}", file=sys.stderr)

    print(f"\nmedians of {starts}, fork to mutter's first frame and VmRSS "
          f"{SETTLE_SECONDS} s later")
    print(f"{'':<10}" + "".join(f"{way:>26}" for way, _ in WAYS))
    for name, _ in programs:
        row = f"{name:<10}"
        for way, _ in WAYS:
            entry = results.get((name, way))
            if entry is None:
                row += f"{'—':>26}"
                continue
            figure = (f"{statistics.median(entry['start']):.0f} ms, "
                      f"{statistics.median(entry['memory']):.1f} MiB "
                      f"({'/'.join(sorted(entry['client']))[0]})")
            row += f"{figure:>26}"
        print(row)
    print("(w: the window was a Wayland client, x: an X client through XWayland)")
    print("\nheavy libraries mapped, and anything written to standard error")
    for (name, way), entry in results.items():
        heavy = ", ".join(sorted(entry["heavy"])) or "none"
        print(f"  {name:<12} {way:<17} {heavy}")
        for said in sorted(entry["said"]):
            print("      said: " + said.replace("\n", "\n            "))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"session-start: {failure}")
