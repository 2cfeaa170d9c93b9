#!/usr/bin/python3
"""Drives the installed zavir2 natively on a Wayland compositor, through the
run every desktop test makes (scenario.py).

Usage: drive_wayland.py ZAVIR2 SCREENSHOT [--kwin LOG SCREEN | --gnome-shell]

Runs with WAYLAND_DISPLAY set to a compositor and in a D-Bus session: weston
started with --debug (its screenshooter needs it); with --kwin, KDE's KWin
writing its log to LOG, where the scripts the driver gives it print, and
showing its screen in the X server SCREEN; with
--gnome-shell, GNOME Shell in its unsafe mode, which lets the driver ask
where its windows are. The compositor, not the program, places the window: it
must open with every control shown and no scroll bar. Under weston and GNOME
Shell, where Qt draws the frames, a notice draws its own caption bar with a
close box only, and that close box closes it; under GNOME Shell, dragging
that caption bar moves the notice. GNOME Shell must take the
window for its installed desktop entry, and the notice for the window's,
opening it over the window from GNOME 46 on. Under KWin, which draws the
frames itself, a notice has KWin's frame and no caption bar of its own,
opens over its window, and KWin's close box closes it; KWin must map the
window to its installed desktop entry.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

import shell
from scenario import (TIMEOUT, Desktop, Failure, check, check_all_shown, extents_of, find,
                      notice_buttons, over, press, run, wait_for)

# The desktop entry the window's application ID names, installed beside the
# program.
DESKTOP_ENTRY = "org.example.Zavir2"


def installed_entry(program):
    return os.path.join(os.path.dirname(os.path.dirname(program)), "share", "applications",
                        DESKTOP_ENTRY + ".desktop")


def check_whole(frame):
    """The window, wherever the compositor put it, with every control shown
    and no scroll bar; says its size."""
    client = wait_for("the window's client area",
                      lambda: find(frame, pyatspi.ROLE_SCROLL_PANE)
                      or find(frame, pyatspi.ROLE_FILLER))
    wait_for("the window laid out", lambda: extents_of(client)[2] > 0)
    check_all_shown(frame, extents_of(frame))
    return "%dx%d" % extents_of(frame)[2:]


class Weston(Desktop):
    environment = {"QT_QPA_PLATFORM": "wayland"}

    def __init__(self, program):
        self.program = program

    def opened(self, app, frame):
        return check_whole(frame)

    def notice_shown(self, dialog, caption):
        buttons = notice_buttons(dialog)
        check(buttons == ["OK", "Закрыть"], f"the notice's buttons are {buttons}")

    def screenshot(self, path):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=TIMEOUT)
            shots = os.listdir(folder)
            check(len(shots) == 1, f"weston-screenshooter wrote {shots}")
            shutil.move(os.path.join(folder, shots[0]), path)

    def close_notice_by_close_box(self, dialog, caption):
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Закрыть"))

    def close_window(self, process):
        # weston offers nobody but the user a way to close a window.
        process.terminate()
        return None


class KWin(Desktop):
    environment = {"QT_QPA_PLATFORM": "wayland"}

    def __init__(self, program, log, screen):
        self.program = program
        self.log = log
        self.screen = screen
        self.scripts = 0

    def script(self, source):
        """Runs `source` as a KWin script; returns what it printed, each
        line as JSON."""
        self.scripts += 1
        name = f"zavir2probe{self.scripts}"
        marker = f"ZAVIR2 {name} "
        with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
            script.write(f"const say = value => print({json.dumps(marker)} + JSON.stringify(value));"
                         f"\n{source}\nsay(null);\n")
            script.flush()
            self.call("loadScript", "string:" + script.name, "string:" + name)
            self.call("start")

            def said():
                with open(self.log, encoding="utf-8", errors="replace") as lines:
                    found = [json.loads(line.split(marker, 1)[1]) for line in lines
                             if marker in line]
                return found if found and found[-1] is None else None
            try:
                return wait_for(f"KWin to run its script {name}", said, timeout=5)[:-1]
            finally:
                self.call("unloadScript", "string:" + name)

    def call(self, method, *arguments):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                        "/Scripting", "org.kde.kwin.Scripting." + method, *arguments],
                       check=True, capture_output=True, text=True, timeout=TIMEOUT)

    def windows(self):
        """KWin's windows: caption, frame and surface (x, y, width, height),
        whether it draws no frame round them, and their desktop entry."""
        return self.script("""
const box = r => [r.x, r.y, r.width, r.height];
for (const w of workspace.windowList ? workspace.windowList() : workspace.clientList())
    if (w.normalWindow || w.dialog)
        say({caption: w.caption, frame: box(w.frameGeometry), surface: box(w.bufferGeometry),
             noBorder: w.noBorder, desktopFile: w.desktopFileName});
""")

    def window(self, caption):
        found = [w for w in self.windows() if w["caption"] == caption]
        check(len(found) == 1, f"KWin's windows: {self.windows()}")
        return found[0]

    def opened(self, app, frame):
        size = check_whole(frame)
        name = self.window("Zavir2")["desktopFile"]
        check(name == DESKTOP_ENTRY and os.path.exists(installed_entry(self.program)),
              f"KWin takes the window for {name!r}, and {installed_entry(self.program)} "
              "is not installed")
        return size

    def notice_shown(self, dialog, caption):
        buttons = notice_buttons(dialog)
        check(buttons == ["OK"], f"the notice's buttons are {buttons}: it draws its own caption")

        def framed_over_window():
            notice, main = self.window(caption), self.window("Zavir2")
            framed = not notice["noBorder"] and notice["frame"][3] > notice["surface"][3]
            return (notice, main) if framed and over(notice["frame"], main["frame"]) else None
        # KWin frames and places the notice a moment after it shows.
        try:
            notice, main = wait_for("the notice in KWin's frame over its window",
                                    framed_over_window, timeout=5)
        except Failure:
            raise Failure(f"the notice is not in KWin's frame over its window: {self.windows()}"
                          ) from None
        print(f"KWin frames the notice at {notice['frame']}, its window at {main['frame']}")

    def screenshot(self, path):
        """KWin's whole screen, which it shows in the X server it was
        started in."""
        subprocess.run(["import", "-display", self.screen, "-window", "root", path], check=True,
                       timeout=TIMEOUT)

    def close(self, caption):
        """Closes the window as KWin's close box does."""
        self.script("for (const w of workspace.windowList ? workspace.windowList()"
                    " : workspace.clientList())"
                    f" if (w.caption == {json.dumps(caption)}) w.closeWindow();")

    def close_notice_by_close_box(self, dialog, caption):
        self.close(caption)

    def close_window(self, process):
        self.close("Zavir2")
        return wait_for_exit(process)


class GnomeShell(Weston):
    def opened(self, app, frame):
        size = check_whole(frame)
        shell.leave_overview()
        shell.plug_mouse()
        window = shell.window("Zavir2")
        check(window["app"] == DESKTOP_ENTRY + ".desktop"
              and os.path.exists(installed_entry(self.program)),
              f"GNOME Shell takes the window for {window['app']!r}, "
              f"not for {installed_entry(self.program)}")
        return size

    def notice_shown(self, dialog, caption):
        """The notice belongs to its window; where the shell lets a program
        say so (GNOME Shell 46 and later: a modal dialog), it opens over it.
        Debian 12's shell places it as any window: where is printed."""
        super().notice_shown(dialog, caption)
        notice, window = shell.window(caption), shell.window("Zavir2")
        check(notice["parent"] == "Zavir2", f"the notice belongs to {notice['parent']!r}")
        version = shell.version()
        if version >= 46:
            try:
                wait_for("the notice over its window",
                         lambda: over(shell.window(caption)["frame"], window["frame"]), timeout=5)
            except Failure:
                raise Failure(f"the notice at {shell.window(caption)['frame']} is not over its "
                              f"window at {window['frame']}") from None
        placed = shell.window(caption)["frame"]
        print(f"GNOME Shell {version} puts the notice at {placed}, its window at "
              f"{window['frame']}: {'over' if over(placed, window['frame']) else 'not over'} it")
        check_dragged_by_caption_bar(caption)

    def screenshot(self, path):
        shell.screenshot(path)

    def close_window(self, process):
        shell.close("Zavir2")
        return wait_for_exit(process)


def check_dragged_by_caption_bar(caption):
    """The notice's own caption bar moves it as a frame's title bar would:
    pressed there, the notice follows the pointer, and it stays where the
    button is released. From GNOME 46 the shell attaches a modal notice to
    its window, and the two move together."""
    def corner():
        return shell.window(caption)["frame"][:2]
    x, y, width, _ = shell.window(caption)["frame"]
    start = [x, y]
    # On the caption, well clear of the close box at its right end.
    pressed = (x + width // 3, y + 6)
    pointer = list(pressed)
    shell.point_to(*pointer)
    shell.wait_pointer_over(caption)
    shell.left_button(True)
    try:
        # The program asks the shell to move the notice once it has the
        # press; a pixel's motion to and fro shows when the move is on,
        # which it began at one of those two points.
        def following():
            pointer[0] = pressed[0] + (pointer[0] == pressed[0])
            shell.point_to(*pointer)
            return corner() != start
        wait_for("the notice to follow the pointer from its caption bar", following, timeout=10)
        for _ in range(10):
            pointer[0], pointer[1] = pointer[0] + 6, pointer[1] + 4
            shell.point_to(*pointer)
        followed = [[start[0] + pointer[0] - pressed[0] - shift, start[1] + pointer[1] - pressed[1]]
                    for shift in (0, 1)]
        try:
            moved = wait_for("the notice to follow", lambda: corner() in followed and corner(),
                             timeout=5)
        except Failure:
            raise Failure(f"the pointer moved by {pointer[0] - pressed[0]}, "
                          f"{pointer[1] - pressed[1]} and the notice from {start} to "
                          f"{corner()}") from None
    finally:
        shell.left_button(False)
    shell.point_to(pointer[0] + 30, pointer[1] + 30)
    check(corner() == moved, f"the notice left at {moved} went on to {corner()}")
    print(f"The notice's caption bar dragged it from {start} to {moved}")


def wait_for_exit(process):
    """The exit status; says how long the program took to end, which is 5 s
    where its bound on Qt's clean-up had to end it."""
    closed = time.monotonic()
    try:
        status = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end when its window was closed") from None
    print(f"The program ended {time.monotonic() - closed:.1f} s after its window was closed")
    return status


def desktop(program, options):
    if "--kwin" in options:
        return KWin(program, *options[options.index("--kwin") + 1:][:2])
    if "--gnome-shell" in options:
        return GnomeShell(program)
    return Weston(program)


if __name__ == "__main__":
    sys.exit(run(desktop(sys.argv[1], sys.argv[3:]), sys.argv[1], sys.argv[2]))
