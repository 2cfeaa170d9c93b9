#!/usr/bin/python3
"""Drives the installed zavir2 on a Wayland compositor, through the AT-SPI
tree as drive.py does on X.

Usage: drive_wayland.py ZAVIR2 SCREENSHOT

Runs with WAYLAND_DISPLAY set to a weston started with --debug (its
screenshooter needs it) and in a D-Bus session. The compositor, not the
program, places the window, and on Wayland Qt draws the window's frame: the
window must open with every control shown and no scroll bar. Then "РАСЧЕТ"
must give the first result, a correction's notice must show with a close box
only and close with its OK button, and the field must then read its
correction, at the size the window opened with. Exits 0 when everything held, 1 with a message on the first
thing that did not.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

from drive import (TIMEOUT, Failure, application, check, check_all_shown, extents_of, find,
                   notice, text_of, top_windows, wait_for, walk)


def screenshot(path):
    """The compositor's whole output, saved where `path` says."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=TIMEOUT)
        shots = os.listdir(folder)
        check(len(shots) == 1, f"weston-screenshooter wrote {shots}")
        shutil.move(os.path.join(folder, shots[0]), path)


def press(node):
    node.queryAction().doAction(0)


def main():
    program, shot = sys.argv[1], sys.argv[2]
    environment = dict(os.environ, QT_QPA_PLATFORM="wayland", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment, stderr=subprocess.PIPE, text=True)
    title = os.path.basename(program).split(".")[0]
    title = title[:1] + title[1:].lower()
    try:
        app = wait_for("zavir2 in the accessibility tree", lambda: application(process.pid))
        frame = wait_for("the window", lambda: find(app, pyatspi.ROLE_FRAME, "Zavir2"))
        client = wait_for("the window's client area",
                          lambda: find(frame, pyatspi.ROLE_SCROLL_PANE)
                          or find(frame, pyatspi.ROLE_FILLER))
        wait_for("the window laid out", lambda: extents_of(client)[2] > 0)
        check_all_shown(frame, extents_of(frame))
        opened = extents_of(frame)[2:]

        button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "РАСЧЕТ")
        check(button is not None, "no button РАСЧЕТ")
        press(button)
        wait_for("the first result",
                 lambda: find(frame, pyatspi.ROLE_LABEL, "221 граммов при крепкости напитка 40°"))

        strength = find(frame, pyatspi.ROLE_TEXT, "Крепость напитка")
        check(strength is not None, "no field named Крепость напитка")
        strength.queryEditableText().setTextContents("3")
        press(button)
        dialog, text = notice(app, title)
        check(text == "Меньше градус не бывает", "notice reads " + repr(text))
        boxes = [n.name for n in walk(dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(sorted(boxes) == ["OK", "Закрыть"], f"the notice's buttons are {boxes}")
        screenshot(shot)
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        wait_for("the notice to close",
                 lambda: not any(d.name == title for d in top_windows(app, pyatspi.ROLE_DIALOG)))
        wait_for("the field to read 5", lambda: text_of(strength) == "5")
        # The notice came and went; the window kept its size.
        check(extents_of(frame)[2:] == opened,
              f"the window was {opened} and is {extents_of(frame)[2:]} after a notice")
        check_all_shown(frame, extents_of(frame))
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    finally:
        process.terminate()
        errors = process.communicate(timeout=TIMEOUT)[1]
    check(not errors, "the program wrote to standard error: " + errors)
    print("passed: whole window, result, notice with a close box only, correction")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
