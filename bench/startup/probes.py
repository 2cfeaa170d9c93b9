"""What the start-up benchmark needs besides the figures: the two probes, the
platforms they run on, and for X11 a desktop-like session of its own (an Xvfb
server, a D-Bus session bus with the accessibility bus on it) and a watch on
the first frame drawn into any window."""

import contextlib
import glob
import os
import select
import subprocess
import sys
import tempfile
import time

# The yardstick first: runs alternate between the two in this order.
PROBES = ("bare", "zavir2")
PLATFORMS = ("offscreen", "xcb")
ACCESSIBILITY_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def probe_path(build, name):
    path = os.path.join(build, "bench", "startup", "first_paint_" + name)
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build the benchmarks first (bench/run.sh does)")
    return path


@contextlib.contextmanager
def xvfb():
    """Starts Xvfb on a display nobody uses (it picks the number itself and
    writes it to a pipe) and yields ":N"; stops it on the way out."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            # -noreset: by default the server resets whenever its last client
            # leaves, between two probes, and refuses connections meanwhile.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-noreset"]
            + ["-nolisten", "tcp"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
    except FileNotFoundError:
        sys.exit("Xvfb is missing (Debian package: xvfb)")
    finally:
        os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            ready, _, _ = select.select([pipe], [], [], 30)
            number = pipe.readline().strip() if ready else ""
        if not number.isdigit():
            sys.exit("Xvfb did not report a display within 30 s")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def session_bus(display):
    """A D-Bus session bus with the accessibility bus launcher on it, as a
    desktop session has: a Qt program talks to both while it starts. Yields
    the bus address."""
    try:
        daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
    except FileNotFoundError:
        sys.exit("dbus-daemon is missing (Debian package: dbus)")
    launcher = None
    try:
        address = daemon.stdout.readline().strip()
        if not address:
            sys.exit("dbus-daemon did not report its address")
        environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=display)
        if not os.access(ACCESSIBILITY_BUS_LAUNCHER, os.X_OK):
            sys.exit(f"{ACCESSIBILITY_BUS_LAUNCHER} is missing (Debian package: at-spi2-core)")
        launcher = subprocess.Popen(
            [ACCESSIBILITY_BUS_LAUNCHER, "--launch-immediately"],
            env=environment,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        owned = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/"]
        owned += ["org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"]
        deadline = time.monotonic() + 30
        while "boolean true" not in subprocess.run(
            owned, env=environment, capture_output=True, text=True
        ).stdout:
            if time.monotonic() > deadline:
                sys.exit("the accessibility bus did not come up within 30 s")
            time.sleep(0.05)
        yield address
    finally:
        for process in (launcher, daemon):
            if process is not None:
                process.terminate()
                process.wait()


def plugin(kind, name):
    """Whether Qt's plugin NAME of KIND is installed."""
    return bool(glob.glob(f"/usr/lib/*/qt6/plugins/{kind}/{name}"))


@contextlib.contextmanager
def looks():
    """Yields {look: variables}: the looks a desktop gives a Qt program that
    are installed here, each as the variables that choose it. Fusion, Qt's
    own; GTK's Adwaita through Qt's GTK platform theme; qt6ct with its
    "darker" colours (its configuration in a folder of its own); Breeze
    through Plasma's platform theme, as a Plasma session sets it."""
    found = {"Fusion": {}}
    with tempfile.TemporaryDirectory() as config:
        if plugin("platformthemes", "libqgtk3.so"):
            found["GTK"] = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita"}
        scheme = "/usr/share/qt6ct/colors/darker.conf"
        if plugin("platformthemes", "libqt6ct.so") and os.path.exists(scheme):
            os.mkdir(os.path.join(config, "qt6ct"))
            with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as conf:
                conf.write(f"[Appearance]\ncolor_scheme_path={scheme}\ncustom_palette=true\n"
                           "style=Fusion\n")
            found["qt6ct"] = {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config}
        if plugin("platformthemes", "KDEPlasmaPlatformTheme6.so") and plugin("styles",
                                                                             "breeze6.so"):
            found["Plasma"] = {"QT_QPA_PLATFORMTHEME": "kde", "XDG_CURRENT_DESKTOP": "KDE",
                               "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "6"}
        yield found


@contextlib.contextmanager
def environments(platforms):
    """Yields {platform: (label, environment)}: the caller's environment with
    the platform set, and for xcb the display and session bus set. A QT_
    variable the caller has set (a scale factor, a style) stays in, the same
    for both probes."""
    with contextlib.ExitStack() as stack:
        found = {}
        for platform in platforms:
            environment = dict(os.environ, QT_QPA_PLATFORM=platform)
            label = platform
            if platform == "xcb":
                display = stack.enter_context(xvfb())
                address = stack.enter_context(session_bus(display))
                environment.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
                label = f"xcb (Xvfb {display}, accessibility bus running)"
            found[platform] = (label, environment)
        yield found


class FirstFrame:
    """Watches an X server for the first frame a client draws: the DAMAGE
    extension, asked about the root window, reports drawing into every
    window on the screen."""

    def __init__(self, display_name):
        try:
            from Xlib import display
            from Xlib.ext import damage
        except ImportError:
            sys.exit("python3-xlib is missing (Debian package: python3-xlib)")
        self.x = display.Display(display_name)
        if not self.x.has_extension("DAMAGE"):
            sys.exit(f"the X server on {display_name} has no DAMAGE extension")
        self.x.damage_query_version()
        root = self.x.screen().root
        self.screen = (self.x.screen().width_in_pixels, self.x.screen().height_in_pixels)
        self.damage = root.damage_create(damage.DamageReportRawRectangles)
        self.notify = self.x.extension_event.DamageNotify
        self.x.sync()

    def forget(self):
        """Forgets what was drawn so far."""
        self.x.damage_subtract(self.damage)
        self.x.sync()
        while self.x.pending_events():
            self.x.next_event()

    def wait(self, output):
        """CLOCK_REALTIME nanoseconds when the first frame was drawn, read
        until `output` (the probe's standard output) ends; None if nothing
        was drawn. The server painting the whole screen (once, when its first
        client connects) is nobody's frame."""
        first = None
        open_output = True
        while open_output or self.x.pending_events():
            watched = [self.x.fileno()] + ([output] if open_output else [])
            ready, _, _ = select.select(watched, [], [], 10)
            if not ready:
                sys.exit("a probe neither drew nor quit within 10 s")
            if output in ready and not os.read(output.fileno(), 4096):
                open_output = False
                self.x.sync()
            while self.x.pending_events():
                event = self.x.next_event()
                if first is None and event.type == self.notify:
                    if (event.area.width, event.area.height) != self.screen:
                        first = time.clock_gettime_ns(time.CLOCK_REALTIME)
        return first
