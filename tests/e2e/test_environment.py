# The program in a broken or odd environment: no display, no Chinese font, stray arguments, a bad HOME.
import os
import resource
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

import prerequisites
from quizwindow import CLIENT_SIZE, CLOSE, QuizWindow, program_from_argv, step_caption
from xsession import DEFAULT_WAIT, XSession, start_accessibility_bus, start_session_bus

FONT_PACKAGE = "fonts-arphic-uming"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SONG = "/usr/share/fonts/truetype/arphic/uming.ttc"  # embedded bitmaps at 11 to 16 pixels
HEI = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"  # its WenQuanYi Zen Hei outlines have none
# Options that Qt or a GNU program would act on, and some it would choke on.
STRAY_ARGUMENTS = ["--help", "-platform", "offscreen", "-style", "windows", "--foo", "", "-reverse"]

FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


def unused_display():
    """A display number with neither a socket nor a lock file, so no server can be on it."""
    for number in range(4000, 5000):
        if not any(os.path.exists(path) for path in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise AssertionError("no free display number")


def headless_env(home, display):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "XDG_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
    env["HOME"] = home
    if display is not None:
        env["DISPLAY"] = display
    return env


class NoDisplayTest(unittest.TestCase):
    def test_one_line_and_a_plain_failure(self):
        for name, display in (("unset", None), ("unused", unused_display())):
            with self.subTest(display=name), tempfile.TemporaryDirectory() as tmp:
                done = subprocess.run([PROGRAM], env=headless_env(tmp, display), cwd=tmp, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=DEFAULT_WAIT)
                self.assertGreater(done.returncode, 0, "fails with an exit code, not a signal")
                lines = done.stderr.decode(errors="replace").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(display or "DISPLAY", lines[0])
                self.assertEqual(done.stdout, b"")
                self.assertEqual([f for f in os.listdir(tmp) if f.startswith("core")], [], "no core dump")


class PlatformPluginTest(unittest.TestCase):
    def test_display_there_but_not_its_plugin(self):
        """The line says what the program found: the display answers, the plugin is missing or damaged."""
        # clang-format off
        rows = [
            # plugin file's content   the line says
            (None,                    "X11 ({display}): its platform plugin is not installed (package libqt6gui6)"),
            (b"not a library\n",      "X11 ({display}): its platform plugin could not be loaded: {plugin}: "),
        ]
        # clang-format on
        for content, says in rows:
            with self.subTest(plugin="damaged" if content else "missing"), XSession(window_manager=False) as x:
                # A copy of the program with a qt.conf beside it that shows the toolkit its own plugin folder.
                folder = os.path.join(x.tmp, "copy")
                platforms = os.path.join(folder, "plugins", "platforms")
                os.makedirs(platforms)
                copy = os.path.join(folder, "tavrune")
                shutil.copy(PROGRAM, copy)
                with open(os.path.join(folder, "qt.conf"), "w", encoding="ascii") as conf:
                    conf.write("[Paths]\nPlugins = plugins\n")
                plugin = os.path.join(platforms, "libqxcb.so")
                if content:
                    with open(plugin, "wb") as damaged:
                        damaged.write(content)
                proc = x.launch([copy])
                self.assertEqual(x.wait_exit(proc), 1)
                lines = x.output(proc)[1].splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("cannot open a display: " + says.format(display=x.display, plugin=plugin), lines[0])


def only_fonts(x, fonts):
    """A fontconfig file, in the session's folder, that knows only the given font files."""
    folder = os.path.join(x.tmp, "fonts")
    os.mkdir(folder)
    for font in fonts:
        os.symlink(font, os.path.join(folder, os.path.basename(font)))
    conf = os.path.join(x.tmp, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as out:
        out.write(FONTS_CONF.format(fonts=folder, cache=os.path.join(x.tmp, "fontcache")))
    return conf


class NoChineseFontTest(unittest.TestCase):
    def test_warns_once_and_runs(self):
        self.assertTrue(os.path.exists(DEJAVU), DEJAVU)
        for fonts in ([DEJAVU], []):
            with self.subTest(fonts=fonts), XSession() as x:
                conf = only_fonts(x, fonts)
                # Another face may measure differently, and the layout scales with it.
                q = QuizWindow(x, PROGRAM, env={"FONTCONFIG_FILE": conf}, scale=None).wait_shown()
                self.assertEqual(q.caption(), step_caption(1))
                q.click(CLOSE)
                self.assertEqual(q.wait_exit(), 0)
                stdout, stderr = x.output(q.proc)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(FONT_PACKAGE, lines[0])
                self.assertEqual(stdout, "")


class ChineseFaceTest(unittest.TestCase):
    def test_one_bit_only_from_bitmaps(self):
        """With a Hei face as the only Chinese font, the texts were drawn one-bit from outlines and
        lost strokes; the Song face's embedded bitmaps are drawn one-bit, as they are made."""
        if not os.path.exists(HEI):
            prerequisites.missing("fonts-wqy-zenhei", f"the font {HEI}")
        for font, antialiased in ((HEI, True), (SONG, False)):
            self.assertTrue(os.path.exists(font), font)
            with self.subTest(font=os.path.basename(font)), XSession() as x:
                conf = only_fonts(x, [font, DEJAVU])
                q = QuizWindow(x, PROGRAM, env={"FONTCONFIG_FILE": conf}, scale=None).wait_shown()
                shot = q.settled()
                for label in ("Label1", "Label2", "Label3"):
                    # Ink on the face: two colours where one-bit, shades between them where antialiased.
                    shades = len(q.part(shot, label).colours())
                    if antialiased:
                        self.assertGreater(shades, 4, f"{label} antialiased")
                    else:
                        self.assertEqual(shades, 2, f"{label} drawn from one-bit bitmaps")


class ClosedStreamsTest(unittest.TestCase):
    def test_runs_with_standard_streams_closed(self):
        """With standard error closed, the X connection took its number and the missing-font
        warning went into the X stream: the window never appeared."""
        for closed in ((2,), (0, 1, 2), (0,)):
            with self.subTest(closed=closed), XSession() as x:
                env = {"FONTCONFIG_FILE": only_fonts(x, [DEJAVU])}  # so that it warns
                q = QuizWindow(x, PROGRAM, env=env, scale=None, closed_streams=closed).wait_shown()
                self.assertEqual(q.caption(), step_caption(1))
                q.click(CLOSE)
                self.assertEqual(q.wait_exit(), 0)

    def test_error_into_a_pipe_nobody_reads(self):
        """Without a display, the one-line error into such a pipe ended the program by SIGPIPE."""
        read_end, write_end = os.pipe()
        os.close(read_end)
        with tempfile.TemporaryDirectory() as tmp:
            try:
                done = subprocess.run([PROGRAM], env=headless_env(tmp, None), cwd=tmp, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=write_end, timeout=DEFAULT_WAIT)
            finally:
                os.close(write_end)
        self.assertEqual(done.returncode, 1)


def cores(x):
    return [f for f in os.listdir(x.tmp) if f.startswith("core")]


class ResourceLimitTest(unittest.TestCase):
    def test_limits_too_low_end_with_one_line(self):
        """ulimit -n 5 and 6 ended in GLib's SIGTRAP with a core; ulimit -s 64 and 32 in a fault
        inside fontconfig's parse of its configuration."""
        # clang-format off
        rows = [
            # ulimit    limits                              the line names
            ("-n 5",    {resource.RLIMIT_NOFILE: 5},        "ulimit -n 5;"),
            ("-n 6",    {resource.RLIMIT_NOFILE: 6},        "ulimit -n 6;"),
            ("-s 64",   {resource.RLIMIT_STACK: 64 << 10},  "ulimit -s 64;"),
            ("-s 32",   {resource.RLIMIT_STACK: 32 << 10},  "ulimit -s 32;"),
        ]
        # clang-format on
        with XSession() as x:
            for name, limits, says in rows:
                with self.subTest(ulimit=name):
                    proc = x.launch([PROGRAM], limits=limits)
                    self.assertEqual(x.wait_exit(proc), 1, "a plain failure, not a signal")
                    lines = x.output(proc)[1].splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(says, lines[0])
                    self.assertEqual(cores(x), [], "no core dump")

    def test_limits_it_can_raise_or_live_with(self):
        """A soft limit on files or stack under a higher hard one is raised; at a file-size limit of 0
        the first warning into a standard error file killed it with SIGXFSZ and a core."""
        hard_files = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        hard_stack = resource.getrlimit(resource.RLIMIT_STACK)[1]
        with XSession() as x:
            warns = {"FONTCONFIG_FILE": only_fonts(x, [DEJAVU])}  # a warning, into the file
            # clang-format off
            rows = [
                # ulimit    limits                                   environment
                ("-Sn 6",   {resource.RLIMIT_NOFILE: (6, hard_files)}, None),
                ("-Ss 64",  {resource.RLIMIT_STACK: (64 << 10, hard_stack)}, None),
                ("-f 0",    {resource.RLIMIT_FSIZE: 0},               warns),
            ]
            # clang-format on
            for name, limits, env in rows:
                with self.subTest(ulimit=name):
                    q = QuizWindow(x, PROGRAM, env=env, scale=None, limits=limits).wait_shown()
                    self.assertEqual(q.caption(), step_caption(1))
                    q.click(CLOSE)
                    self.assertEqual(q.wait_exit(), 0)
                    self.assertEqual(cores(x), [], "no core dump")


class SilentServiceTest(unittest.TestCase):
    def test_starts_without_a_service_that_never_answers(self):
        """A session bus, an accessibility bus or a session manager that took the connection and never
        answered held the start-up for good, with no window and no word."""
        # clang-format off
        rows = [
            # variable                    address of the silent socket    the line says
            ("DBUS_SESSION_BUS_ADDRESS",  "unix:path={}",                 "the session bus (unix:path="),
            ("DBUS_SESSION_BUS_ADDRESS",  "unix:abstract={},guid=00",     "no accessibility"),
            ("AT_SPI_BUS_ADDRESS",        "unix:path={}",                 "no accessibility for this run"),
            ("SESSION_MANAGER",           "local/tavrune:{0},unix/tavrune:{0}", "no session management for this run"),
        ]
        # clang-format on
        with XSession() as x:
            for number, (variable, address, says) in enumerate(rows):
                with self.subTest(variable=variable, address=address):
                    path = os.path.join(x.tmp, f"silent-{number}")
                    self.runs_beside(x, path, {variable: address.format(path)}, says)
            # Without the variable the D-Bus library takes the user's bus in the runtime folder.
            with self.subTest(variable=None, address="$XDG_RUNTIME_DIR/bus"):
                self.runs_beside(x, os.path.join(x.env["XDG_RUNTIME_DIR"], "bus"), None, "the session bus (unix:path=")

    def runs_beside(self, x, path, env, says):
        """The program beside a socket at path (abstract where env names it so) that never answers."""
        abstract = "abstract" in str(env)
        with socket.socket(socket.AF_UNIX) as silent:
            # Abstract names start with a zero byte.
            silent.bind(("\0" + path) if abstract else path)
            silent.listen(4)  # the kernel takes connections; nobody ever answers
            try:
                self.works_saying_one_line(x, env, says)
            finally:
                if not abstract:
                    os.unlink(path)  # so that no later start finds a bus in the runtime folder

    def works_saying_one_line(self, x, env, says):
        """A window that works and closes, and one line on standard error that says `says`."""
        q = QuizWindow(x, PROGRAM, env=env).wait_shown()
        self.assertEqual(q.caption(), step_caption(1))
        q.click(CLOSE)
        self.assertEqual(q.wait_exit(), 0)
        lines = x.output(q.proc)[1].splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn(says, lines[0])

    def test_starts_without_a_stopped_bus(self):
        """With the session bus's daemon, the accessibility bus launcher or the accessibility bus's
        daemon stopped (SIGSTOP), the start-up waited in the toolkit's accessibility bridge for good."""
        # clang-format off
        rows = [
            # stopped                     the line says
            ("session bus daemon",        "no accessibility and no desktop settings for this run"),
            ("accessibility launcher",    "the accessibility bus launcher (org.a11y.Bus) does not answer; no accessibility"),
            ("accessibility bus daemon",  "the accessibility bus (unix:"),
        ]
        # clang-format on
        prerequisites.require_programs("dbus-daemon", "dbus-daemon")
        prerequisites.require_programs("at-spi2-core", "/usr/libexec/at-spi-bus-launcher")
        for stopped, says in rows:
            with self.subTest(stopped=stopped), XSession() as x:
                daemon = start_session_bus(x)
                launcher = start_accessibility_bus(x)
                pid = {"session bus daemon": daemon.pid, "accessibility launcher": launcher.pid,
                       "accessibility bus daemon": only_child(launcher.pid)}[stopped]
                os.kill(pid, signal.SIGSTOP)
                try:
                    self.works_saying_one_line(x, None, says)
                finally:
                    os.kill(pid, signal.SIGCONT)


def only_child(pid):
    """The one child process of pid (the accessibility bus launcher starts its bus daemon)."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children", encoding="ascii") as children:
            found += [int(child) for child in children.read().split()]
    if len(found) != 1:
        raise AssertionError(f"process {pid} has children {found}, not one")
    return found[0]


class OddStartTest(unittest.TestCase):
    def test_behaves_as_a_plain_start(self):
        with XSession() as x:
            missing_home = os.path.join(x.tmp, "no-such-home")
            # A regular file: nothing can be made inside it, not even by root (CI runs as root,
            # for whom a read-only folder is still writable).
            unusable_home = os.path.join(x.tmp, "home-is-a-file")
            with open(unusable_home, "w", encoding="ascii") as f:
                f.write("not a folder\n")
            # clang-format off
            rows = [
                ("plain",             [],              None),
                ("stray arguments",   STRAY_ARGUMENTS, None),
                ("empty HOME",        [],              ""),
                ("missing HOME",      STRAY_ARGUMENTS, missing_home),
                ("unwritable HOME",   [],              unusable_home),
            ]
            # clang-format on
            plain = None
            for name, args, home in rows:
                with self.subTest(start=name):
                    x.tool("xdotool", "mousemove", "0", "0")
                    env = None if home is None else {"HOME": home}
                    q = QuizWindow(x, PROGRAM, args, env=env).wait_shown()
                    self.assertEqual(q.caption(), step_caption(1))
                    self.assertEqual(q.client()[2:], CLIENT_SIZE)
                    shot = q.settled()
                    if plain is None:
                        plain = shot
                    else:
                        self.assertEqual(shot, plain, "looks exactly like a plain start")
                    q.click(CLOSE)
                    self.assertEqual(q.wait_exit(), 0)
                    self.assertEqual(x.output(q.proc)[0], "", "prints nothing, no usage text either")
                    self.assertFalse(os.path.exists(missing_home), "creates no HOME")


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
