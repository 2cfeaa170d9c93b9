#!/usr/bin/python3
"""Drives the installed zavir2 in an X server, through the run every desktop
test makes (scenario.py).

Usage: drive.py ZAVIR2 SCREENSHOT [--window-manager] [--scale FACTOR] [--caption]
                [--gnome-shell]

Runs in an X server (DISPLAY) and a D-Bus session (dbus-run-session). Reads
from the X server where the main window and a notice sit, frames included:
bare, the window is its client area at the designed place and size. With
--window-manager, first waits for the window manager started beside it to
take over the screen, and checks that the window opens whole: its frame at
the designed place (below a panel at the top), at the designed outer size or
grown by what a thick frame leaves missing, every control within the client
area and no scroll bar; then moves it as a user would, through the window
manager, and checks that it stays where it was put. With --scale, runs the program at that scale factor
(a screen too small for the window), where the window must open wholly on
the screen. A notice has the window manager's frame and no caption bar of
its own, and opens centred on the screen (and, moved, stays put); with --gnome-shell (the shell
started with --unsafe-mode), GNOME Shell's overview is left first, and the
notice is attached to its window, as the shell puts modal dialogs. With
--caption, the notice's caption must show whole in the title bar. OK is
pressed with Enter, the close boxes as a window manager's do.
"""
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display, protocol
from Xlib.error import XError

import shell
from scenario import (CONTROLS_SIZE, DESIGNED_FRAME, Desktop, Failure, check, check_all_shown,
                      extents_of, find, inside, notice_buttons, run, wait_for)


def press_enter():
    # The key goes through the X server, to the window that has the focus.
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)


def client_window(x, title):
    """The shown top-level window named `title` (the program has hidden ones
    of the same name); a window manager keeps it inside a frame window of its
    own. GNOME Shell 44 and later draw frames in a client of their own,
    whose frame windows carry the name of the window they frame and say
    which window that is in _MUTTER_FRAME_FOR: passed over."""
    framed_by_mutter = x.intern_atom("_MUTTER_FRAME_FOR")
    pending = [x.screen().root]
    while pending:
        window = pending.pop()
        try:
            if (window.get_wm_name() == title
                    and window.get_attributes().map_state == X.IsViewable
                    and window.get_full_property(framed_by_mutter, X.AnyPropertyType) is None):
                return window
            pending.extend(window.query_tree().children)
        except XError:  # a window that went while we looked, such as a closed notice's frame
            continue
    return None


def frame_extents(x, window):
    """The (left, right, top, bottom) of the frame the window manager puts
    round `window` (_NET_FRAME_EXTENTS), None before it has framed it."""
    extents = window.get_full_property(x.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    return tuple(extents.value) if extents is not None else None


def frame_geometry(x, title):
    """(left, top, width, height) on the screen of the window named `title`
    with the frame its window manager puts round it; None while there is no
    such window."""
    window = client_window(x, title)
    if window is None:
        return None
    try:
        geometry = window.get_geometry()
        origin = window.translate_coords(x.screen().root, 0, 0)
        left, right, top, bottom = frame_extents(x, window) or (0, 0, 0, 0)
    except XError:  # it went meanwhile
        return None
    return (-origin.x - left, -origin.y - top,
            geometry.width + left + right, geometry.height + top + bottom)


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


def wait_for_extents(x, title):
    def probe():
        window = client_window(x, title)
        return frame_extents(x, window) if window is not None else None
    return wait_for("the window manager to frame " + title, probe)


def check_whole(x, frame, title):
    """The window as it opens under a window manager: at the designed place,
    or just below a panel at the top (GNOME Shell's top bar); at the
    designed outer size where the frame leaves the controls and the menu bar
    room, grown by exactly what is missing where it does not; every control
    inside the client area, and no scroll bar."""
    left, right, top, bottom = wait_for_extents(x, title)
    menu_bar = find(frame, pyatspi.ROLE_MENU_BAR)
    check(menu_bar is not None, "no menu bar")
    menu_height = extents_of(menu_bar)[3]
    workarea = x.screen().root.get_full_property(x.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
    highest = workarea.value[1] if workarea is not None else 0
    x0, y0, width, height = DESIGNED_FRAME
    wanted = (x0, max(y0, highest), max(width, CONTROLS_SIZE[0] + left + right),
              max(height, CONTROLS_SIZE[1] + menu_height + top + bottom))
    wait_for_frame(x, title, lambda found: found == wanted,
                   "the window's frame at %d,%d %dx%d" % wanted)
    check_all_shown(frame, (wanted[0] + left, wanted[1] + top,
                            wanted[2] - left - right, wanted[3] - top - bottom))


def move_frame(x, title, left, top):
    """Asks the window manager, as a pager would, to move the frame of the
    window named `title` to left, top (_NET_MOVERESIZE_WINDOW)."""
    window = client_window(x, title)
    # North-west gravity (the frame's corner), x and y given, from a pager.
    flags = 1 | 1 << 8 | 1 << 9 | 2 << 12
    event = protocol.event.ClientMessage(
        window=window, client_type=x.intern_atom("_NET_MOVERESIZE_WINDOW"),
        data=(32, [flags, left, top, 0, 0]))
    x.screen().root.send_event(
        event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    x.flush()


def check_stays_where_moved(x, title):
    """Moves the window named `title` by 60,40 through the window manager;
    it must get there and stay, its place no longer the program's."""
    left, top, width, height = frame_geometry(x, title)
    moved = (left + 60, top + 40, width, height)
    move_frame(x, title, moved[0], moved[1])
    wait_for_frame(x, title, lambda found: found == moved, "the window moved to %d,%d" % moved[:2])
    # Had the program taken the move for its start, it would move back at once.
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        check(frame_geometry(x, title) == moved,
              f"the window moved away from {moved[:2]}: {frame_geometry(x, title)}")
        time.sleep(0.05)


def caption_width(x, title):
    """The width of the caption in the title bar of the window named `title`,
    read from the screen's pixels: the run of columns that differ from the
    bar's own colour and lie at its middle, where window managers put the
    caption (the buttons and the icon lie at the ends)."""
    left, top, width, _ = frame_geometry(x, title)
    bar = wait_for_extents(x, title)[2]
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


def close_by_close_box(x, title):
    """Asks the window named `title` to close, as its window manager does
    when its close box is pressed."""
    window = wait_for("a shown top-level window named " + title, lambda: client_window(x, title),
                      timeout=5)
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    x.flush()


class X11(Desktop):
    def __init__(self, options):
        self.x = display.Display()
        self.managed = "--window-manager" in options
        self.scale = options[options.index("--scale") + 1] if "--scale" in options else None
        self.caption = "--caption" in options
        self.gnome_shell = "--gnome-shell" in options
        self.environment = {"QT_QPA_PLATFORM": "xcb"}
        if self.scale is not None:
            self.environment["QT_SCALE_FACTOR"] = self.scale
        if self.managed:
            wait_for_window_manager(self.x)

    def opened(self, app, frame):
        screen = self.x.screen()
        if self.gnome_shell:
            shell.leave_overview()
        if self.scale is not None:
            wait_for_frame(self.x, "Zavir2", lambda found: found is not None and inside(
                found, (0, 0, screen.width_in_pixels, screen.height_in_pixels)),
                "the window's frame wholly on the screen")
        elif self.managed:
            check_whole(self.x, frame, "Zavir2")
            check_stays_where_moved(self.x, "Zavir2")
        else:
            wait_for_frame(self.x, "Zavir2", lambda found: found == DESIGNED_FRAME,
                           "the window at %d,%d %dx%d" % DESIGNED_FRAME)
        return frame_geometry(self.x, "Zavir2")

    def notice_shown(self, dialog, caption):
        check(notice_buttons(dialog) == ["OK"],
              f"the notice's buttons are {notice_buttons(dialog)}: it draws its own caption")
        if self.gnome_shell:
            # Attached to the top of its window, centred across it, wherever
            # the program asked for it.
            window = frame_geometry(self.x, "Zavir2")

            def attached(found):
                return (found is not None and inside(found, window)
                        and abs(found[0] + found[2] / 2 - (window[0] + window[2] / 2)) <= 1
                        and found[1] < window[1] + window[3] / 2)
            wait_for_frame(self.x, caption, attached,
                           f"the notice's frame attached to its window at {window}")
        else:
            screen = self.x.screen()

            def centred(found):
                return (found is not None
                        and abs(found[0] + found[2] / 2 - screen.width_in_pixels / 2) <= 1
                        and abs(found[1] + found[3] / 2 - screen.height_in_pixels / 2) <= 1)
            wait_for_frame(self.x, caption, centred, "the notice's frame centred on the screen")
            if self.managed:
                check_stays_where_moved(self.x, caption)
        if self.caption:
            check_caption_whole(self.x, caption, "Zavir2")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=True)

    def press_ok(self, dialog):
        # A window manager gives the notice the keyboard a moment after it shows.
        wait_for("the notice to have the keyboard",
                 lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
        press_enter()

    def close_notice_by_close_box(self, dialog, caption):
        close_by_close_box(self.x, caption)

    def close_window(self, process):
        close_by_close_box(self.x, "Zavir2")
        try:
            return process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end when its window was closed") from None


if __name__ == "__main__":
    sys.exit(run(X11(sys.argv[3:]), sys.argv[1], sys.argv[2]))
