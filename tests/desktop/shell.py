"""GNOME Shell seen from a test, on X11 and on Wayland alike: what its own
JavaScript says of its windows, its screenshots, its overview put away, and a
mouse of its own.
The shell runs scripts sent to it only when started with --unsafe-mode."""
import json
import os
import subprocess
import time

from gi.repository import Gio, GLib

from scenario import TIMEOUT, check, wait_for


def call(path, interface, method, arguments, reply):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    return bus.call_sync("org.gnome.Shell", path, interface, method, arguments,
                         GLib.VariantType(reply), Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000),
                         None).unpack()


def evaluate(script):
    """What the shell's JavaScript makes of `script`, as JSON."""
    done, result = call("/org/gnome/Shell", "org.gnome.Shell", "Eval",
                        GLib.Variant("(s)", (f"JSON.stringify({script})",)), "(bs)")
    check(done, f"GNOME Shell could not run {script}: {result}")
    # The shell hands back the value as JSON itself: nothing for none.
    return json.loads(json.loads(result)) if result else None


def leave_overview():
    """GNOME Shell starts in its overview, where a new window shows among the
    others, and as root it shows a banner over the top of the screen: once
    it has started, both are put away, and the window is on the desktop.
    From then on windows open and close without animation, so that what the
    test reads is where they stay."""
    def away():
        if evaluate("Main.layoutManager._startingUp"):
            return False
        evaluate("imports.gi.St.Settings.get().inhibit_animations()")
        evaluate("Main.overview.hide()")
        evaluate("Main.messageTray.getSources().forEach(source => source.destroy())")
        return evaluate("Main.overview.visible || Main.overview.animationInProgress") is False
    wait_for("GNOME Shell to leave its overview", away)
    time.sleep(0.5)  # the banner's closing animation


def windows():
    """The windows the shell shows: caption, frame (x, y, width, height),
    the caption of the window each belongs to, and the application the shell
    takes each for. The shell knows a window as soon as its program makes
    it, before its first picture: it is placed and shown only then."""
    return evaluate("""global.get_window_actors().filter(a => a.visible).map(a => a.meta_window)
        .map(w => ({
        caption: w.get_title(),
        frame: [w.get_frame_rect().x, w.get_frame_rect().y, w.get_frame_rect().width,
                w.get_frame_rect().height],
        parent: w.get_transient_for()?.get_title(),
        app: imports.gi.Shell.WindowTracker.get_default().get_window_app(w)?.get_id()}))""")


def window(caption):
    """The window titled `caption`, once the shell shows it: a program's
    accessibility tree may have it a moment before."""
    found = wait_for(f"GNOME Shell to show {caption}",
                     lambda: [w for w in windows() if w["caption"] == caption])
    check(len(found) == 1, f"GNOME Shell's windows: {windows()}")
    return found[0]


def close(caption):
    """Closes the window as its close box does."""
    evaluate("global.get_window_actors().map(a => a.meta_window)"
             f".filter(w => w.get_title() == {json.dumps(caption)})"
             ".forEach(w => w.delete(global.get_current_time()))")


# A pointer device of the shell's own, made once: a virtual device, as remote
# desktops use, which the shell handles as a mouse.
POINTER = """(globalThis.zavir2Pointer ??= imports.gi.Clutter.get_default_backend()
    .get_default_seat().create_virtual_device(imports.gi.Clutter.InputDeviceType.POINTER_DEVICE))"""


def plug_mouse():
    """Gives the shell its pointer, as a desktop has its mouse from the
    start: a headless shell has none, and a program learns of one only
    after it has joined its seat."""
    evaluate(f"!!{POINTER}")


def point_to(x, y):
    """Moves the pointer to x, y, and waits until the shell has handled it."""
    evaluate(f"{POINTER}.notify_absolute_motion(imports.gi.GLib.get_monotonic_time(), {x}, {y})")
    wait_for(f"the pointer at {x}, {y}", lambda: evaluate("global.get_pointer()")[:2] == [x, y])


def wait_pointer_over(caption):
    """Until the pointer is over the window titled `caption` as the shell
    picks it, which is what it sends the next press to: the shell may pick
    only at its next frame after a motion."""
    script = f"""(() => {{
        const seat = imports.gi.Clutter.get_default_backend().get_default_seat();
        const window = global.get_window_actors()
            .find(a => a.meta_window.get_title() == {json.dumps(caption)});
        let actor = global.stage.get_device_actor(seat.get_pointer(), null);
        while (actor && actor !== window)
            actor = actor.get_parent();
        return !!actor;
    }})()"""
    wait_for(f"the pointer over {caption}", lambda: evaluate(script))


def left_button(pressed):
    """Presses or releases the pointer's left button where it is."""
    state = "PRESSED" if pressed else "RELEASED"
    evaluate(f"{POINTER}.notify_button(imports.gi.GLib.get_monotonic_time(),"
             f" imports.gi.Clutter.BUTTON_PRIMARY, imports.gi.Clutter.ButtonState.{state})")


def screenshot(path):
    done, _ = call("/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot", "Screenshot",
                   GLib.Variant("(bbs)", (False, False, os.path.abspath(path))), "(bs)")
    check(done, "GNOME Shell took no screenshot")


def version():
    """The shell's major version."""
    said = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True,
                          check=True, timeout=TIMEOUT).stdout
    return int(said.split()[-1].split(".")[0])
