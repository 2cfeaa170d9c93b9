"""What every desktop test does with the installed zavir2, whatever the
desktop: the run from start to exit, driven through the AT-SPI tree as an
assistive tool would, and the checks on it that hold everywhere.

A desktop (drive.py for X11, drive_wayland.py for the Wayland compositors)
supplies what differs: how the program is started, where its window and its
notices must sit and in which frame, how a screenshot is taken, and how a
notice's OK, a close box and the window's close box are pressed.
"""
import os
import re
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0

# The window as designed: its outer frame at 207,30 and 578 x 461, and the
# area its controls need, 561 x 413, below the menu bar.
DESIGNED_FRAME = (207, 30, 578, 461)
CONTROLS_SIZE = (561, 413)

FIRST_RESULT = "221 граммов при крепкости напитка 40°"
CORRECTION = "Меньше градус не бывает"
CORRECTED_RESULT = "1509 граммов при крепкости напитка 5°"
WARNING = ("Господа ! Помните - в учебнике по судебной медицине написано, что 400гр "
           "единоразового приема водки ведет к смертельному исходу ")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# What AT-SPI answers about an object that has gone: its path no longer
# served, or its application no longer on the bus (a unique name, ":1.42").
GONE = re.compile(r"^No such object path|DBus\.Error\.(UnknownObject|UnknownMethod)"
                  r"|DBus\.Error\.(ServiceUnknown|NameHasNoOwner)\b.*'?:\d+\.\d+"
                  r"|DBus\.Error\.NoReply\b.*disconnected")


def wait_for(what, probe, timeout=TIMEOUT):
    """Until `probe` returns something true, which is returned. A probe that
    finds an accessible object gone (a window closing while it is read) has
    found nothing yet; any other error is a fault of the test or the program,
    and goes through at once."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except GLib.Error as error:
            if not GONE.search(error.message):
                raise
            found = None
        if found:
            return found
        if time.monotonic() >= deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def notice_caption(program):
    """The caption of the program's notices, its title: the name of its
    file up to the first dot, all but its first letter in lower case."""
    name = os.path.basename(program).split(".")[0]
    return name[:1] + name[1:].lower()


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def top_windows(app, role):
    windows = (app.getChildAtIndex(i) for i in range(app.childCount))
    return [window for window in windows if window is not None and window.getRole() == role]


def press(node):
    node.queryAction().doAction(0)


def extents_of(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def centre(box):
    return box[0] + box[2] / 2, box[1] + box[3] / 2


def over(inner, outer):
    """Whether the box `inner` is centred over a point of `outer`."""
    x, y = centre(inner)
    return outer[0] <= x <= outer[0] + outer[2] and outer[1] <= y <= outer[1] + outer[3]


def check_all_shown(frame, client):
    """Every control of the window inside its `client` area, and no scroll
    bar shown."""
    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)
    cut = [f"{n.name or n.getRoleName()} at {extents_of(n)}" for n in walk(frame)
           if n.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_SCROLL_BAR)
           and showing(n) and not inside(extents_of(n), client)]
    check(not cut, f"outside the client area {client}: " + ", ".join(cut))
    bars = [extents_of(n) for n in walk(frame)
            if n.getRole() == pyatspi.ROLE_SCROLL_BAR and showing(n)]
    check(not bars, f"scroll bars shown at {bars}")


def dialog_text(dialog):
    """The text a dialog shows, past its caption where it draws its own
    caption bar; None before it has any."""
    labels = [n.name for n in walk(dialog)
              if n.getRole() == pyatspi.ROLE_LABEL and n.name and n.name != dialog.name]
    return labels[0] if labels else None


def no_dialog(app):
    """Fails at once on a dialog where none is expected, saying what it
    reads."""
    for dialog in top_windows(app, pyatspi.ROLE_DIALOG):
        raise Failure(f"an unexpected dialog {dialog.name!r} reading {dialog_text(dialog)!r}")


def notice(app, caption):
    """The open notice: its dialog and the text it shows."""
    def probe():
        for dialog in top_windows(app, pyatspi.ROLE_DIALOG):
            check(dialog.name == caption,
                  f"a dialog captioned {dialog.name!r} reading {dialog_text(dialog)!r}, "
                  f"where a notice captioned {caption!r} was expected")
            text = dialog_text(dialog)
            if text is not None:
                return dialog, text
        return None
    return wait_for("a notice captioned " + caption, probe)


def wait_for_result(app, frame, result):
    """Until the window shows `result`, with no dialog in the way."""
    def probe():
        no_dialog(app)
        return find(frame, pyatspi.ROLE_LABEL, result)
    wait_for("the result " + result, probe)


def notice_buttons(dialog):
    """The names of the buttons a notice has: OK, and the close box where
    it draws its own caption bar."""
    return sorted(n.name for n in walk(dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)


# What the program writes to standard error comes as Qt's messages, each
# headed by its kind and logging category.
MESSAGE_PATTERN = "[%{type}] %{category}: %{message}"
MESSAGE = re.compile(r"^\[(debug|info|warning|critical|fatal)\] ([\w.-]+): ")


class Messages:
    """The program's standard error, gathered as it writes it."""

    def __init__(self, stream):
        self.lines = []
        self.reader = threading.Thread(target=lambda: self.lines.extend(stream), daemon=True)
        self.reader.start()

    def judge(self):
        """Fails on a message of the program's own (Qt's default category)
        and on every critical or fatal one; warnings of Qt's own categories
        (its platform plugins, its accessibility bridge) and lines from
        elsewhere concern the desktop, and are only shown."""
        self.reader.join(timeout=TIMEOUT)
        faults, noted = [], []
        for line in self.lines:
            header = MESSAGE.match(line)
            if header and (header[1] in ("critical", "fatal") or header[2] == "default"):
                faults.append(line.rstrip())
            elif line.strip():
                noted.append(line.rstrip())
        for line in noted:
            print("noted on standard error:", line)
        for line in faults:
            print("on standard error:", line)
        check(not faults, "the program wrote to standard error: " + " | ".join(faults))


class Desktop:
    """What differs from one desktop to the next; drive.py and
    drive_wayland.py derive theirs from it."""

    # The environment variables the program runs with there.
    environment = {}

    def opened(self, app, frame):
        """Checks the window as it opens; says where it opened."""
        raise NotImplementedError

    def notice_shown(self, dialog, caption):
        """Checks the notice's frame and place as it shows."""
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def press_ok(self, dialog):
        """Presses the notice's OK as its user would."""
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))

    def close_notice_by_close_box(self, dialog, caption):
        raise NotImplementedError

    def close_window(self, process):
        """Closes the main window as its close box does and returns the exit
        status, or None where the desktop offers no way and the program is
        ended instead."""
        raise NotImplementedError


def wait_closed(app, caption):
    wait_for(f"the notice {caption} to close",
             lambda: not any(d.name == caption for d in top_windows(app, pyatspi.ROLE_DIALOG)))


def run(desktop, program, screenshot):
    """The run every desktop test makes: the window opens; "РАСЧЕТ" gives the
    first result; a strength out of range brings its notice, which OK closes,
    the field then reads its correction and the result follows; the warning
    from the menu shows its notice, which its close box closes; the window
    closes by its close box and the program ends with status 0. Exits with
    0, or with 1 and a message on the first thing that did not hold."""
    caption = notice_caption(program)
    environment = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_MESSAGE_PATTERN=MESSAGE_PATTERN, **desktop.environment)
    process = subprocess.Popen([program], env=environment, stderr=subprocess.PIPE, text=True)
    messages = Messages(process.stderr)
    try:
        app = wait_for("zavir2 in the accessibility tree", lambda: application(process.pid))
        frame = wait_for("the program's window", lambda: find(app, pyatspi.ROLE_FRAME))
        check(frame.name == "Zavir2", f"the window is titled {frame.name!r}, not 'Zavir2'")
        opened = desktop.opened(app, frame)
        size = extents_of(frame)[2:]
        unnamed = [f"{n.getRoleName()} at {extents_of(n)}" for n in walk(frame)
                   if n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name.strip()]
        check(not unnamed, "focusable controls without a name: " + ", ".join(unnamed))

        button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "РАСЧЕТ")
        check(button is not None, "no button РАСЧЕТ")
        press(button)
        wait_for_result(app, frame, FIRST_RESULT)

        strength = find(frame, pyatspi.ROLE_TEXT, "Крепость напитка")
        check(strength is not None, "no field named Крепость напитка")
        strength.queryEditableText().setTextContents("3")
        check(text_of(strength) == "3", "the strength field did not take 3")
        press(button)
        dialog, text = notice(app, caption)
        check(text == CORRECTION, "the notice reads " + repr(text))
        desktop.notice_shown(dialog, caption)
        # The window with its first result and the notice over it.
        desktop.screenshot(screenshot)
        check(text_of(strength) == "3", "the field changed before its notice was closed")
        desktop.press_ok(dialog)
        wait_closed(app, caption)
        wait_for("the field to read 5", lambda: text_of(strength) == "5")
        wait_for_result(app, frame, CORRECTED_RESULT)
        check(extents_of(frame)[2:] == size,
              f"the window was {size} and is {extents_of(frame)[2:]} after a notice")

        important = find(app, pyatspi.ROLE_MENU_ITEM, "ВАЖНО !!!")
        check(important is not None, "no menu item ВАЖНО !!!")
        press(important)
        dialog, text = notice(app, caption)
        check(text == WARNING, "the warning reads " + repr(text))
        desktop.close_notice_by_close_box(dialog, caption)
        wait_closed(app, caption)

        check(process.poll() is None, f"the program ended with status {process.poll()}")
        status = desktop.close_window(process)
        check(status in (0, None), f"exit status {status}")
        failure = None
    except Failure as caught:
        failure = caught
        if process.poll() is None:
            try:
                desktop.screenshot(screenshot + ".failed.png")
            except (Failure, OSError, subprocess.SubprocessError, GLib.Error) as error:
                print("no screenshot of the failure:", error, file=sys.stderr)
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
    try:
        messages.judge()
    except Failure as caught:
        failure = failure or caught
    if failure is not None:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    print("passed: window opened %s; result; notice closed by OK, correction, result; "
          "warning closed by its close box; %s"
          % (opened, "exit status 0" if status == 0 else "program ended"))
    return 0
