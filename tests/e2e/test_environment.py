# The program in a broken or odd environment: no display, no Chinese font, stray arguments, a bad HOME.
import os
import subprocess
import tempfile
import unittest

import prerequisites

from quizwindow import CLIENT_SIZE, CLOSE, QuizWindow, program_from_argv, step_caption
from xsession import DEFAULT_WAIT, XSession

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
