#!/usr/bin/python3
"""Listens to the installed zavir2 as a blind user does: through Orca.

Usage: listen.py ZAVIR2 SCREENSHOT --window-manager [--plasma]

Runs in an X server (DISPLAY) with a window manager and a D-Bus session, as
drive.py does. Starts Orca speaking Russian, with its settings, the Russian
locale and a speech-dispatcher that makes no sound in a private home, then
the program; presses real keys through the X server (XTEST) and checks what
Orca says at each step, read from Orca's debug log: the fields with their
whole values, a question with its answer and state, the button, a notice, the
result unprompted once the notice is closed, a conversion failure, and the
menu. Exits 0 when everything held, 1 with what Orca said on the first step
that did not. With --plasma the program runs as in a Plasma session, with
Plasma's Qt integration and the Breeze style; where they are not installed
it exits 77, skipped.
"""
import glob
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from Xlib import X, XK, display
from Xlib.ext import xtest

from drive import close_by_close_box, wait_for_window_manager
from scenario import Failure, check, wait_for

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{")

# speech-dispatcher with one output module that says nothing: a command that
# does nothing for each message. Its default modules would wait for a sound
# device that a test machine does not have.
SPEECHD_CONF = 'AddModule "silent" "sd_generic" "silent.conf"\nDefaultModule silent\nTimeout 5\n'
SILENT_MODULE = 'GenericExecuteSynth "true"\nAddVoice "ru" "MALE1" "ru"\n'

# What a Plasma session tells its programs, and the plugins Qt then loads.
PLASMA_SESSION = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
                  "KDE_SESSION_VERSION": "6"}
PLASMA_PLUGINS = ("platformthemes/KDEPlasmaPlatformTheme6.so", "styles/breeze6.so")


class Orca:
    """Orca with its debug log on a terminal, where Python writes it a line
    at a time (to a file it would buffer it), gathering what it speaks."""

    def __init__(self, home, environment, log):
        self.log = open(log, "wb")
        self.said = []
        self.lock = threading.Lock()
        # Both ends stay open until Orca is stopped: with no terminal side
        # open, reading the other ends (before Orca has opened its side).
        self.master, self.terminal = pty.openpty()
        # Orca refuses to start beside another Orca of the same user (and
        # --replace would kill that one): what it prints says so.
        self.output = os.path.join(home, "orca.out")
        with open(self.output, "w") as output:
            self.process = subprocess.Popen(
                ["orca", "--debug", "--debug-file", os.ttyname(self.terminal)], env=environment,
                stdout=output, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # Orca has gone
                return
            if not data:
                return
            self.log.write(data)
            pending += data
            *lines, pending = pending.split(b"\n")
            for line in lines:
                found = SPOKEN.search(line.decode("utf-8", "replace"))
                if found:
                    with self.lock:
                        self.said.append(found.group(1).strip())

    def mark(self):
        with self.lock:
            return len(self.said)

    def since(self, mark):
        with self.lock:
            return self.said[mark:]

    def stop(self):
        # Orca ignores SIGTERM.
        self.process.kill()
        self.process.wait()
        os.close(self.terminal)
        self.reader.join(timeout=5)
        self.log.close()


class Keyboard:
    """Real key presses, through the X server to the window with the focus."""

    def __init__(self, x):
        self.x = x

    def press(self, name):
        *modifiers, key = name.split("+")
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(k)) for k in modifiers + [key]]
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()


def hears(orca, mark, *wanted, timeout=15):
    """Until Orca has said, since `mark`, what matches each of `wanted`
    (regular expressions) in that order, one utterance or several (Orca 48
    says a radio button's answer and state at once, Orca 43 apart); returns
    what it said."""
    def heard():
        said = orca.since(mark)
        position, offset = 0, 0
        for pattern in map(re.compile, wanted):
            found = None
            while position < len(said):
                found = pattern.search(said[position], offset)
                if found:
                    break
                position, offset = position + 1, 0
            if not found:
                return None
            offset = found.end()
        return said
    try:
        return wait_for(" then ".join(wanted), heard, timeout=timeout)
    except Failure:
        raise Failure("Orca did not say %s; it said %s" % (
            " then ".join(repr(w) for w in wanted), orca.since(mark))) from None


def private_home(home):
    """Orca's and speech-dispatcher's settings and the Russian locale, all in
    `home`; the environment to run them (and the program) with."""
    for folder in ("config/speech-dispatcher/modules", "data", "cache", "runtime", "locale"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    with open(os.path.join(home, "config/speech-dispatcher/speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF)
    with open(os.path.join(home, "config/speech-dispatcher/modules/silent.conf"), "w") as conf:
        conf.write(SILENT_MODULE)
    # Orca speaks Russian only in a Russian locale. It is made here, so that
    # the machine's own configuration needs no change.
    locales = os.path.join(home, "locale")
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(locales, "ru_RU.UTF-8")],
                   check=True, stdout=subprocess.DEVNULL)
    environment = {k: v for k, v in os.environ.items()
                   if not k.startswith(("LC_", "QT_")) and k not in ("LANGUAGE",)}
    environment.update(
        HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
        XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
        XDG_RUNTIME_DIR=os.path.join(home, "runtime"), LOCPATH=locales, LANG="ru_RU.UTF-8")
    return environment


def stop_speech_dispatcher(home):
    """Orca started it, and it outlives Orca for a while."""
    pid_file = os.path.join(home, "runtime/speech-dispatcher/pid/speech-dispatcher.pid")
    try:
        with open(pid_file) as f:
            os.kill(int(f.read().strip()), signal.SIGTERM)
    except (OSError, ValueError):
        pass


def loaded(process, plugin):
    with open("/proc/%d/maps" % process.pid) as maps:
        return any(line.rstrip().endswith(plugin) for line in maps)


def listen(orca, keys, program, screenshot, environment, plugins):
    steps = []

    def step(name, *presses):
        """Each press is a key and what Orca says after it: the next key
        waits for that, as a listening user would, since Orca leaves out
        what a focus that has already moved on would have said."""
        mark = orca.mark()
        for key, *wanted in presses:
            pressed = orca.mark()
            keys.press(key)
            hears(orca, pressed, *wanted)
        steps.append("%s: %s" % (name, " | ".join(orca.since(mark))))
        return mark

    # The program starts as on a desktop with a screen reader on: Qt turns
    # its accessibility on when it finds that one is running.
    mark = orca.mark()
    process = subprocess.Popen([program], env=environment)
    try:
        said = hears(orca, mark, "^Крепость напитка", "^40( |$)")
        steps.append("start: " + " | ".join(said))
        for plugin in plugins:
            check(loaded(process, plugin), "the program did not load " + plugin)
        step("Tab", ("Tab", "^Ваш Вес", "^70( |$)"))
        step("Tab", ("Tab", "^Курю ли я", "^Ну, когда выпью", "выбрано"))
        step("Tab to the button",
             *(("Tab", "^" + re.escape(stop)) for stop in (
                 "Результат", "Пивом запивать будем ?", "Закуска", "Ваш пол", "Ваш уровень",
                 "Ваш возраст", "Похмелье", "Где будем пить", "РАСЧЕТ")))
        # The time-span question comes after the button, then the strength.
        step("Tab, Tab", ("Tab", "^За какое время"), ("Tab", "^Крепость напитка", "^40( |$)"))
        step("1", ("1", "^1$"))
        step("Shift+Tab, Shift+Tab", ("Shift_L+Tab", "^За какое время"),
             ("Shift_L+Tab", "^РАСЧЕТ"))
        step("Space", ("space", "Меньше градус не бывает"))
        # Closing the notice is all the user does: the result follows by
        # itself, after Orca has read out the window the focus returns to.
        mark = step("Enter", ("Return", "^РАСЧЕТ", "1509 граммов при крепкости напитка 5°"))
        check(sum("граммов" in s for s in orca.since(mark)) == 1,
              "the result was said more than once: %s" % orca.since(mark))
        subprocess.run(["import", "-window", "root", screenshot], check=True)

        # A field that is no number: the error report is read out, and no
        # result follows.
        step("Tab, Tab", ("Tab", "^За какое время"), ("Tab", "^Крепость напитка", "^5( |$)"))
        step("x", ("x", "^x$"))
        step("Shift+Tab, Shift+Tab", ("Shift_L+Tab", "^За какое время"),
             ("Shift_L+Tab", "^РАСЧЕТ"))
        failure = step("Space", ("space", "'x' is not a valid integer value"))
        step("Enter", ("Return", "^РАСЧЕТ"))

        step("F10", ("F10", "^О программе"))
        step("Down", ("Down", "^Версия"))
        step("Down", ("Down", "^Благодарности"))
        step("Down", ("Down", "^ВАЖНО !!!"))
        step("Escape, Escape", ("Escape", "^О программе"), ("Escape", "^РАСЧЕТ"))
        # The menu's steps give a result ample time to be said.
        check(not any("граммов" in s for s in orca.since(failure)),
              "a result was said after a conversion failure: %s" % orca.since(failure))
    finally:
        if process.poll() is None:
            close_by_close_box(display.Display(), "Zavir2")
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
    return steps


def main():
    program, screenshot = sys.argv[1], sys.argv[2]
    plasma = "--plasma" in sys.argv[3:]
    plugins = PLASMA_PLUGINS if plasma else ()
    for plugin in plugins:
        if not glob.glob("/usr/lib/*/qt6/plugins/" + plugin):
            print("skipped: no %s (Plasma's Qt integration, plasma-integration)" % plugin)
            return 77
    x = display.Display()
    if "--window-manager" in sys.argv[3:]:
        wait_for_window_manager(x)
    home = tempfile.mkdtemp(prefix="zavir2-orca-")
    orca = None
    try:
        environment = private_home(home)
        if plasma:
            environment.update(PLASMA_SESSION)
        mark = 0
        orca = Orca(home, environment, os.path.splitext(screenshot)[0] + ".log")
        try:
            wait_for("Orca", lambda: orca.since(mark) or orca.process.poll() is not None,
                     timeout=30)
        except Failure:
            pass
        if not orca.since(mark):
            with open(orca.output) as output:
                raise Failure("Orca did not start speaking: " + output.read().strip())
        steps = listen(orca, Keyboard(x), program, screenshot, environment, plugins)
    except Failure as failure:
        subprocess.run(["import", "-window", "root", screenshot + ".failed.png"])
        print("FAILED:", failure, file=sys.stderr)
        return 1
    finally:
        if orca is not None:
            orca.stop()
        stop_speech_dispatcher(home)
        shutil.rmtree(home, ignore_errors=True)
    print("Orca said:")
    for line in steps:
        print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
