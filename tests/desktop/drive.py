#!/usr/bin/python3
"""Drives the installed zavir2 from outside, as an assistive tool would.

Usage: drive.py ZAVIR2 SCREENSHOT [--window-manager] [--scale FACTOR] [--caption]

Runs in an X server (DISPLAY) and a D-Bus session (dbus-run-session). Starts
the program with its accessibility bridge on, finds controls in the AT-SPI
tree by name, presses, types and reads through it, closes notices with Enter,
and closes the main window the way a window manager's close box does. Reads
from the X server where the main window and a notice sit, frames included.
Saves a screenshot of the screen. With --window-manager, first waits for the
window manager started beside it to take over the screen, and checks that the
window opens whole: its frame at the designed place, at the designed outer
size or grown by what a thick frame leaves missing, every control within the
client area and no scroll bar. With --scale, runs the program at that scale
factor (a screen too small for the window), where the window must open wholly
on the screen. With --caption, checks that the notice's caption shows whole
in the window manager's title bar. Exits 0 when everything held, 1 with a message on the first
thing that did not.
"""
import os
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display, protocol
from Xlib.error import XError

TIMEOUT = 20.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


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
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).getRole() == role]


def press_enter():
    # The key goes through the X server, to the window that has the focus.
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)


def notice(app, caption):
    """The open notice: its dialog and the text it shows."""
    def probe():
        for dialog in top_windows(app, pyatspi.ROLE_DIALOG):
            if dialog.name == caption:
                # Past the caption, where the dialog draws its own caption bar.
                labels = [n for n in walk(dialog)
                          if n.getRole() == pyatspi.ROLE_LABEL and n.name and n.name != caption]
                if labels:
                    return dialog, labels[0].name
        return None
    return wait_for("a notice captioned " + caption, probe)


def close_notice(app, dialog, caption):
    # A window manager gives the notice the keyboard a moment after it shows.
    wait_for("the notice to have the keyboard",
             lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
    press_enter()
    wait_for("the notice to close",
             lambda: not any(d.name == caption for d in top_windows(app, pyatspi.ROLE_DIALOG)))


def client_window(x, title):
    """The shown top-level window named `title` (the program has hidden ones
    of the same name); a window manager keeps it inside a frame window of its
    own."""
    pending = [x.screen().root]
    while pending:
        window = pending.pop()
        try:
            if (window.get_wm_name() == title
                    and window.get_attributes().map_state == X.IsViewable):
                return window
            pending.extend(window.query_tree().children)
        except XError:  # a window that went while we looked, such as a closed notice's frame
            continue
    return None


def frame_geometry(x, title):
    """(left, top, width, height) on the screen of the window named `title`
    with the frame its window manager puts around it (_NET_FRAME_EXTENTS:
    left, right, top, bottom)."""
    window = client_window(x, title)
    if window is None:
        return None
    geometry = window.get_geometry()
    origin = window.translate_coords(x.screen().root, 0, 0)
    extents = window.get_full_property(x.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    left, right, top, bottom = extents.value if extents is not None else (0, 0, 0, 0)
    return (-origin.x - left, -origin.y - top,
            geometry.width + left + right, geometry.height + top + bottom)


def centred(geometry, screen):
    left, top, width, height = geometry
    return (abs(left + width / 2 - screen.width_in_pixels / 2) <= 1
            and abs(top + height / 2 - screen.height_in_pixels / 2) <= 1)


def wait_for_frame(x, title, wanted, what):
    """Until the frame of the window named `title` is as `wanted` says: a
    window manager frames a window a moment after it shows."""
    try:
        return wait_for(what, lambda: wanted(frame_geometry(x, title)), timeout=5)
    except Failure:
        raise Failure(f"{what}: the frame is {frame_geometry(x, title)}") from None


def wait_for_window_manager(x):
    """Until a window manager has announced itself on the root window."""
    check_atom = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
    wait_for("the window manager",
             lambda: x.screen().root.get_full_property(check_atom, X.AnyPropertyType))


def frame_extents(x, title):
    """The frame's (left, right, top, bottom) that the window manager puts
    around the window named `title`, once it has framed it."""
    atom = x.intern_atom("_NET_FRAME_EXTENTS")

    def probe():
        extents = client_window(x, title).get_full_property(atom, X.AnyPropertyType)
        return tuple(extents.value) if extents is not None else None
    return wait_for("the window manager to frame " + title, probe)


def extents_of(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def check_whole(x, frame, title):
    """The window as it opens under a window manager: at 207,30 with the
    outer size 578 x 461 where the frame leaves the controls (561 x 413) and
    the menu bar room, grown by exactly what is missing where it does not;
    every control inside the client area, and no scroll bar."""
    left, right, top, bottom = frame_extents(x, title)
    menu_bar = find(frame, pyatspi.ROLE_MENU_BAR)
    check(menu_bar is not None, "no menu bar")
    menu_height = extents_of(menu_bar)[3]
    wanted = (207, 30, max(578, 561 + left + right), max(461, 413 + menu_height + top + bottom))
    wait_for_frame(x, title, lambda found: found == wanted,
                   "the window's frame at %d,%d %dx%d" % wanted)
    check_all_shown(frame, (wanted[0] + left, wanted[1] + top,
                            wanted[2] - left - right, wanted[3] - top - bottom))


def check_all_shown(frame, client):
    """Every control of the window inside its `client` area, and no scroll
    bar shown."""
    cut = [f"{n.name or n.getRoleName()} at {extents_of(n)}" for n in walk(frame)
           if n.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_SCROLL_BAR)
           and n.getState().contains(pyatspi.STATE_SHOWING) and not inside(extents_of(n), client)]
    check(not cut, f"outside the client area {client}: " + ", ".join(cut))
    bars = [extents_of(n) for n in walk(frame)
            if n.getRole() == pyatspi.ROLE_SCROLL_BAR and n.getState().contains(pyatspi.STATE_SHOWING)]
    check(not bars, f"scroll bars shown at {bars}")


def check_on_screen(x, screen, title):
    """The window as it opens on a screen smaller than it: wholly on it."""
    wait_for_frame(x, title,
                   lambda found: found is not None and inside(
                       found, (0, 0, screen.width_in_pixels, screen.height_in_pixels)),
                   "the window's frame wholly on the screen")


def caption_width(x, title):
    """The width of the caption in the title bar of the window named `title`,
    read from the screen's pixels: the run of columns that differ from the
    bar's own colour and lie at its middle, where window managers put the
    caption (the buttons and the icon lie at the ends)."""
    left, top, width, _ = frame_geometry(x, title)
    bar = frame_extents(x, title)[2]
    image = x.screen().root.get_image(left, top, width, bar, X.ZPixmap, 0xFFFFFFFF)
    pixels = [image.data[i:i + 3] for i in range(0, len(image.data), 4)]
    background = max(set(pixels), key=pixels.count)
    ink = [[sum(abs(a - b) for a, b in zip(pixels[row * width + column], background)) > 90
            for column in range(width)] for row in range(bar)]
    # Rows mostly unlike the bar are its edges and lines, not letters.
    rows = [row for row in ink if sum(row) < width / 2]
    inked = [any(row[column] for row in rows) for column in range(width)]
    runs, start = [], None
    for column, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = column
        elif not ink and start is not None:
            if runs and start - runs[-1][1] < 6:  # the gap between two letters or words
                start = runs.pop()[0]
            runs.append((start, column))
            start = None
    middle = [run for run in runs if run[0] <= width / 2 <= run[1]]
    return middle[0][1] - middle[0][0] if middle else 0


def check_caption_whole(x, title, reference):
    """The notice's caption shows whole: its ink is as wide as that of the
    window's caption `reference` (the same word with a capital letter) in the
    same title bar font, where a cut caption ("z…2") is far narrower. The
    window manager may still be fading the notice in."""
    def widths():
        return caption_width(x, title), caption_width(x, reference)
    try:
        wait_for("the notice's caption", lambda: widths()[0] >= widths()[1] * 0.85 > 0, timeout=5)
    except Failure:
        notice, window = widths()
        check(window > 0, f"no caption found in the title bar of {reference}")
        raise Failure(f"the notice's caption is {notice} px wide, the window's {window} px: "
                      "it is cut") from None


def close_main_window(x, title):
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    window = client_window(x, title)
    check(window is not None, "no top-level window named " + title)
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    x.flush()


def main():
    program, screenshot = sys.argv[1], sys.argv[2]
    x = display.Display()
    options = sys.argv[3:]
    managed = "--window-manager" in options
    scale = options[options.index("--scale") + 1] if "--scale" in options else None
    caption = "--caption" in options
    if managed:
        wait_for_window_manager(x)
    screen = x.screen()
    title = os.path.basename(program).split(".")[0]
    title = title[:1] + title[1:].lower()
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if scale is not None:
        environment["QT_SCALE_FACTOR"] = scale
    process = subprocess.Popen([program], env=environment)
    try:
        app = wait_for("zavir2 in the accessibility tree", lambda: application(process.pid))
        frame = wait_for("the window", lambda: find(app, pyatspi.ROLE_FRAME, "Zavir2"))
        if scale is not None:
            check_on_screen(x, screen, "Zavir2")
        elif managed:
            check_whole(x, frame, "Zavir2")
        else:
            # Unframed, the window is its client area: at the designed place
            # and size.
            wait_for_frame(x, "Zavir2", lambda found: found == (207, 30, 578, 461),
                           "the window at 207,30 578x461")
        opened = frame_geometry(x, "Zavir2")

        unnamed = [f"{n.getRoleName()} at {n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)}"
                   for n in walk(frame)
                   if n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name.strip()]
        check(not unnamed, "focusable controls without a name: " + ", ".join(unnamed))

        button = wait_for("the button РАСЧЕТ", lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "РАСЧЕТ"))
        button.queryAction().doAction(0)
        result = "221 граммов при крепкости напитка 40°"
        wait_for("the result " + result, lambda: find(frame, pyatspi.ROLE_LABEL, result))

        strength = find(frame, pyatspi.ROLE_TEXT, "Крепость напитка")
        check(strength is not None, "no field named Крепость напитка")
        strength.queryEditableText().setTextContents("3")
        check(text_of(strength) == "3", "the strength field did not take 3")
        button.queryAction().doAction(0)
        dialog, text = notice(app, title)
        wait_for_frame(x, title, lambda found: centred(found, screen),
                       "the notice's frame centred on the screen")
        # The window with its first result and the notice over it.
        subprocess.run(["import", "-window", "root", screenshot], check=True)
        check(text == "Меньше градус не бывает", "notice reads " + repr(text))
        if caption:
            check_caption_whole(x, title, "Zavir2")
        check(text_of(strength) == "3", "the field changed before its notice was closed")
        close_notice(app, dialog, title)
        wait_for("the field to read 5", lambda: text_of(strength) == "5")
        wait_for("the result for 5",
                 lambda: find(frame, pyatspi.ROLE_LABEL, "1509 граммов при крепкости напитка 5°"))

        important = find(app, pyatspi.ROLE_MENU_ITEM, "ВАЖНО !!!")
        check(important is not None, "no menu item ВАЖНО !!!")
        important.queryAction().doAction(0)
        dialog, text = notice(app, title)
        warning = ("Господа ! Помните - в учебнике по судебной медицине написано, что 400гр "
                   "единоразового приема водки ведет к смертельному исходу ")
        check(text == warning, "warning reads " + repr(text))
        close_notice(app, dialog, title)

        close_main_window(x, "Zavir2")
        status = process.wait(timeout=TIMEOUT)
        check(status == 0, f"exit status {status}")
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    finally:
        if process.poll() is None:
            subprocess.run(["import", "-window", "root", screenshot + ".failed.png"])
            process.kill()
    print("passed: frame %s, button, result, notice and correction, warning, exit status 0"
          % (opened,))
    return 0


if __name__ == "__main__":
    sys.exit(main())
