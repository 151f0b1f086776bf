# The desktop failing around the running program: it ends cleanly or recovers, never crashes or hangs.
import os
import resource
import signal
import subprocess
import time
import unittest

from quizwindow import BOX_TITLE, CLOSE, NEXT, QuizWindow, program_from_argv, step_caption
from xsession import DEFAULT_WAIT, XSession, wait_until

LOST_CONNECTION = "The X11 connection broke"
# The toolkit ends the process with exit(1) from inside its event loop, and its font caches are
# then never freed; leaks are checked on every orderly exit, not on this one.
NO_LEAK_CHECK = ({"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"}
                 if "ASAN_OPTIONS" in os.environ else None)


# Milliseconds between the key that opens the box and the cut: the faults showed in most runs
# somewhere in this range, none at one delay alone.
OPENING_DELAYS = range(0, 10, 2)


def kill_server(x, q):
    x.kill_server()


def kill_client(x, q):
    x.tool("xdotool", "windowkill", str(q.window))


class LostConnectionTest(unittest.TestCase):
    def test_ends_with_status_1_and_one_line(self):
        """With the box opening as the connection went, the toolkit said twice that the icon exceeded a
        request length of 0, or the X library added two lines of its own after the toolkit's."""
        for way in (kill_server, kill_client):
            for box, delays in (("closed", [None]), ("open", [None]), ("opening", OPENING_DELAYS)):
                for delay in delays:
                    with self.subTest(way=way.__name__, box=box, delay_ms=delay):
                        self.cut(way, box, delay)

    def cut(self, way, box, delay):
        with XSession() as x:
            q = QuizWindow(x, PROGRAM, env=NO_LEAK_CHECK).wait_shown()
            if box == "open":
                open_box(x, q)
            elif box == "opening":
                # Enter with no answer chosen opens the box; the connection goes while it does.
                press = subprocess.Popen(["xdotool", "key", "Return"], env=x.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                time.sleep(delay / 1000)
            way(x, q)
            if box == "opening":
                press.wait(timeout=DEFAULT_WAIT)
            self.assertEqual(q.wait_exit(), 1, "a plain failure, not a crash")
            stdout, stderr = x.output(q.proc)
            lines = stderr.splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn(LOST_CONNECTION, lines[0])
            self.assertEqual(stdout, "")
            self.assertEqual([f for f in os.listdir(x.tmp) if f.startswith("core")], [], "no core dump")


def open_box(x, q):
    q.click(NEXT)
    return x.wait_window(name=f"^{BOX_TITLE}$")


class DestroyedWindowTest(unittest.TestCase):
    def test_box_destroyed_counts_as_closed(self):
        with XSession() as x:
            q = QuizWindow(x, PROGRAM).wait_shown()
            x.destroy_window(open_box(x, q))
            wait_until(lambda: not x.windows(name=f"^{BOX_TITLE}$", visible=False), what="the box to be gone")
            # The window answers again: the box once more, then 关闭.
            x.destroy_window(open_box(x, q))
            q.click(CLOSE)
            self.assertEqual(q.wait_exit(), 0)
            self.assertEqual(x.output(q.proc), ("", ""))

    def test_main_window_destroyed_ends_the_program(self):
        for box_open in (False, True):
            with self.subTest(box_open=box_open), XSession() as x:
                q = QuizWindow(x, PROGRAM).wait_shown()
                if box_open:
                    open_box(x, q)
                x.destroy_window(q.window)
                self.assertEqual(q.wait_exit(), 1)
                stdout, stderr = x.output(q.proc)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("window", lines[0])
                self.assertEqual(stdout, "")


class ScaleFactorTest(unittest.TestCase):
    def test_unusable_factors_fail_plainly(self):
        """QT_SCALE_FACTOR -1 crashed in painting and 100 under the glyph buttons' painting, each with a
        core; QT_SCREEN_SCALE_FACTORS=1000 and QT_FONT_DPI=100000 left a black screen under a
        32767 x 32767 window and the process running."""
        # clang-format off
        rows = [
            ("QT_SCALE_FACTOR",         "-1"),
            ("QT_SCALE_FACTOR",         "100"),
            ("QT_SCALE_FACTOR",         "0"),
            ("QT_SCREEN_SCALE_FACTORS", "1000"),
            ("QT_FONT_DPI",             "100000"),
        ]
        # clang-format on
        for variable, value in rows:
            with self.subTest(variable=variable, value=value), XSession() as x:
                proc = x.launch([PROGRAM], env={variable: value})
                self.assertEqual(x.wait_exit(proc), 1)
                lines = x.output(proc)[1].splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(f"{variable}={value}", lines[0])

    def test_usable_factor_gives_a_working_window(self):
        with XSession(1280, 1024) as x:
            q = QuizWindow(x, PROGRAM, env={"QT_SCALE_FACTOR": "1.5"}, scale=None).wait_shown()
            self.assertEqual(q.caption(), step_caption(1))
            q.click(CLOSE)
            self.assertEqual(q.wait_exit(), 0)


class SmallScreenTest(unittest.TestCase):
    def test_title_bar_and_left_edge_stay_on_the_screen(self):
        """On a screen smaller than the window, centring put the title bar above the screen."""
        # clang-format off
        rows = [
            # screen        scale  where the frame's left and top go (None: centred)
            ((320, 240),    "3",   (0, 0)),
            ((1600, 240),   "2",   (None, 0)),
            ((640, 1400),   "2",   (0, None)),
        ]
        # clang-format on
        for (width, height), factor, (want_left, want_top) in rows:
            with self.subTest(screen=(width, height), scale=factor), XSession(width, height) as x:
                q = QuizWindow(x, PROGRAM, env={"QT_SCALE_FACTOR": factor}, scale=int(factor))
                wait_until(lambda: x.is_viewable(q.window), what="the main window to be mapped")
                q.wait_caption(1)

                def at(got, want, centre):
                    # Centred in the window's own units: a pixel of the scale either way.
                    return got == want if want is not None else abs(got - centre) <= int(factor)

                def placed():
                    left, top, frame_width, frame_height = x.frame(q.window)
                    return (at(left, want_left, (width - frame_width) // 2)
                            and at(top, want_top, (height - frame_height) // 2))

                wait_until(placed, what=f"the frame placed at {want_left}, {want_top}")
                self.assertIsNone(q.proc.poll())


class OutOfMemoryTest(unittest.TestCase):
    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers reserve terabytes of address space")
    def test_tight_address_space_ends_plainly_or_runs(self):
        """Under 120 MB of address space it aborted with std::bad_alloc and a core; under 100 MB
        it faulted in fontconfig, or hung without a window when a thread could not be made."""
        with XSession() as x:
            for megabytes in range(80, 145, 5):
                with self.subTest(limit_mb=megabytes):
                    proc = x.launch([PROGRAM], address_space=megabytes << 20)

                    def settled():
                        if proc.poll() is not None:
                            return "exited"
                        found = x.windows(pid=proc.pid)
                        return "runs" if found and self.painted(x, found[0]) else None

                    outcome = wait_until(settled, what="the program to exit or show its window")
                    if outcome == "runs":
                        proc.terminate()
                    status = x.wait_exit(proc)
                    if outcome == "runs":
                        continue
                    self.assertGreater(status, 0, "a plain failure, not a signal")
                    lines = [line for line in x.output(proc)[1].splitlines() if line.strip()]
                    self.assertTrue(lines, "says why")
                    # The loader's own line, before any of ours can run, is as good.
                    self.assertTrue(lines[-1].startswith(("tavrune: ", PROGRAM + ": error while loading")), lines)
                    self.assertLessEqual(len(lines), 2, lines)  # GLib may say its piece first
                    self.assertEqual([f for f in os.listdir(x.tmp) if f.startswith("core")], [], "no core dump")

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers reserve terabytes of address space")
    def test_signal_from_another_process_ends_it_at_once(self):
        """Under an address-space limit the guard swallowed the first SIGABRT or SIGSEGV sent with kill."""
        with XSession() as x:
            for limit in (None, 1 << 30):
                for sent in (signal.SIGABRT, signal.SIGSEGV):
                    with self.subTest(limit=limit, signal=sent.name):
                        limits = {resource.RLIMIT_AS: limit} if limit else None
                        q = QuizWindow(x, PROGRAM, limits=limits).wait_shown()
                        os.kill(q.proc.pid, sent)
                        self.assertEqual(x.wait_exit(q.proc, timeout=5), -sent, "the default action, at once")

    @staticmethod
    def painted(x, window):
        """Whether the window shows something other than one flat colour (a blank window is no window)."""
        try:
            return len(x.grab(x.geometry(window)).colours()) > 10
        except (ValueError, RuntimeError):
            return False


# How far a colour may move on a shallower screen: a 16-bit screen keeps 5 or 6 bits of each
# channel; an 8-bit one shows the nearest of the 256 colours in its map, a cube of six levels a
# channel (within √3 × 51 / 2 of any colour) where the map has room, else what the server put
# there (Xvfb's full map lacks some of the picture's reds, so a few pixels may be further off).
# clang-format off
SHALLOW_SCREENS = [
    # depth  tolerance  pixels that may be further off
    (16,     16,        0),
    (8,      45,        0.005),
]
# clang-format on


class ShallowScreenTest(unittest.TestCase):
    def test_window_looks_as_on_a_deep_screen(self):
        """A 16-bit screen smeared the one-bit Song glyphs into doubled streaks across the window;
        an 8-bit one (PseudoColor) crashed in the first paint."""
        with XSession(depth=24) as x:
            deep = QuizWindow(x, PROGRAM).wait_shown().settled()
        for depth, tolerance, further in SHALLOW_SCREENS:
            with self.subTest(depth=depth), XSession(depth=depth) as x:
                q = QuizWindow(x, PROGRAM).wait_shown()
                shallow = q.settled()
                self.assertEqual((shallow.width, shallow.height), (deep.width, deep.height))
                off = [(x, y) for y in range(deep.height) for x in range(deep.width)
                       if max(abs(a - b) for a, b in zip(deep.pixel(x, y), shallow.pixel(x, y))) > tolerance]
                if len(off) > further * deep.width * deep.height:
                    shallow.save_png(os.path.join(os.environ.get("TMPDIR", "/tmp"), f"tavrune-depth{depth}.png"))
                    self.fail(f"{len(off)} pixels differ from the 24-bit run, first {off[:10]}")
                self.check_quiz_goes_on(x, q)

    def check_quiz_goes_on(self, x, q):
        """The box and a step, by mouse and by keyboard, each drawn."""
        q.click(NEXT)
        box = x.wait_window(name=f"^{BOX_TITLE}$")
        wait_until(lambda: x.grab(x.geometry(box)).points(lambda p: p[0] > 180 and p[1] < 90 and p[2] < 90),
                   what="the box's stop icon drawn")
        x.tool("xdotool", "key", "Return")
        wait_until(lambda: not x.windows(name=f"^{BOX_TITLE}$"), what="the box to close")
        q.click("r1")
        q.wait_for(lambda shot: q.checked(shot) == "r1", "the first answer drawn checked")
        q.activate()
        q.keys("Return")
        q.wait_caption(2)
        q.wait_for(lambda shot: q.checked(shot) is None, "question 2 drawn, unanswered")
        q.click(CLOSE)
        self.assertEqual(q.wait_exit(), 0)
        self.assertEqual(x.output(q.proc), ("", ""), "no warning")

if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
