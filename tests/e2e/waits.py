"""What the Python end-to-end tests share: a failed check, and a wait on a condition.

Imported by screen-reader.py and orca.py, which run from this folder.
"""

import time

DEADLINE_SECONDS = 20


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, what, seconds=DEADLINE_SECONDS, pump=None):
    """Returns predicate()'s first true result; between tries pump() delivers what is waited on
    (and says whether it did), or else the wait is a short pause."""
    deadline = time.monotonic() + seconds
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"waited {seconds} s for {what}")
        if pump is None or not pump():
            time.sleep(0.02)
