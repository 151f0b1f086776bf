# The launch options -maximized and -iconic, and what a restore brings back.
import unittest

from quizwindow import (CLIENT_SIZE, CLOSE, CONTROLS, STATUS_PANEL1_WIDTH, STATUS_PANEL_GAP, QuizWindow,
                        program_from_argv, step_caption)
from xsession import XSession, wait_until

SCREEN = (1024, 768)
MAXIMIZED = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
# The rows above the status bar, where every control stays put.
ABOVE_STATUS_BAR = (0, 0, CLIENT_SIZE[0], CONTROLS["StatusBar1"][1])


def opened(x, args=()):
    """A copy started with args and shown, the pointer parked on the root window's corner."""
    x.tool("xdotool", "mousemove", "0", "0")
    return QuizWindow(x, PROGRAM, args).wait_shown()


def close(test, q):
    q.click(CLOSE)
    test.assertEqual(q.wait_exit(), 0)


class ShowStateTest(unittest.TestCase):
    def check_status_bar_spans(self, shot):
        """Both panels' sunken borders run along the bottom rows: the first exactly its width,
        the second from after the gap to the right edge."""
        top, bottom, right = shot.height - 20, shot.height - 1, shot.width - 1
        shadow, light, face = shot.pixel(0, top), shot.pixel(0, bottom), shot.pixel(0, top - 1)
        self.assertEqual(len({shadow, light, face}), 3)
        panels = ((0, STATUS_PANEL1_WIDTH - 1), (STATUS_PANEL1_WIDTH + STATUS_PANEL_GAP, right))
        for left, end in panels:
            self.assertEqual({shot.pixel(x, top) for x in range(left, end)}, {shadow}, f"top edge from {left}")
            self.assertEqual({shot.pixel(x, bottom) for x in range(left, end + 1)}, {light}, f"bottom from {left}")
            self.assertEqual({shot.pixel(end, y) for y in range(top + 1, bottom + 1)}, {light}, f"right edge {end}")
        gap = range(STATUS_PANEL1_WIDTH, STATUS_PANEL1_WIDTH + STATUS_PANEL_GAP)
        self.assertEqual({shot.pixel(x, y) for x in gap for y in range(top, bottom + 1)}, {face}, "the gap")

    def test_maximized(self):
        with XSession(*SCREEN) as x:
            normal = opened(x)
            reference = normal.settled()
            wait_until(lambda: normal.centred(SCREEN), what="the normal launch centred")
            centred_frame = x.frame(normal.window)
            close(self, normal)
            self.check_status_bar_spans(reference)

            q = opened(x, ["-maximized"])
            wait_until(lambda: all(s in x.atoms(q.window, "_NET_WM_STATE") for s in MAXIMIZED),
                       what="the maximised state")
            work_area = tuple(x.cardinals(None, "_NET_WORKAREA")[:4])
            shot = q.wait_for(lambda s: (s.width, s.height) != CLIENT_SIZE, "the maximised size")
            self.assertEqual(x.frame(q.window), work_area)
            self.assertEqual(q.caption(), step_caption(1))
            self.check_status_bar_spans(shot)
            self.assertEqual(shot.crop(*ABOVE_STATUS_BAR), reference.crop(*ABOVE_STATUS_BAR),
                             "the controls keep their places")

            # Restored, it is the fixed-size window again, exactly where a normal launch puts it.
            x.tool("xdotool", "mousemove", *map(str, x.title_button(q.window, "close")), "mousemove_relative", "--",
                   "-200", "0", "click", "--repeat", "2", "--delay", "100", "1")
            wait_until(lambda: q.client()[2:] == CLIENT_SIZE, what="the window to return to its fixed size")
            wait_until(lambda: x.frame(q.window) == centred_frame, what=f"the restored frame at {centred_frame}")
            self.assertFalse(any(s in x.atoms(q.window, "_NET_WM_STATE") for s in MAXIMIZED))
            self.assertNotIn("_NET_WM_ACTION_MAXIMIZE_VERT", x.atoms(q.window, "_NET_WM_ALLOWED_ACTIONS"))
            close(self, q)

    def test_iconic(self):
        for restore in ("windowactivate", "windowmap"):
            with self.subTest(restore=restore), XSession(*SCREEN) as x:
                q = QuizWindow(x, PROGRAM, ["-iconic"])
                wait_until(lambda: "window state: Iconic" in x.prop(q.window, "WM_STATE"), what="the iconic state")
                self.assertIn("_NET_WM_STATE_HIDDEN", x.atoms(q.window, "_NET_WM_STATE"))
                self.assertFalse(x.is_viewable(q.window))
                self.assertEqual(q.caption(), step_caption(1))
                # The minimised icon carries the application's title, not the step caption.
                self.assertTrue(x.prop(q.window, "_NET_WM_VISIBLE_ICON_NAME").endswith('= "Tavrune"\n'))
                self.assertNotIn(hex(q.window), x.prop(None, "_NET_ACTIVE_WINDOW"), "started without the focus")
                # A minimised start shows no frame for the icon to wait for.
                self.assertIn("Icon (", x.prop(q.window, "_NET_WM_ICON"), "the taskbar shows the icon")

                x.tool("xdotool", restore, str(q.window))
                q.wait_shown()
                wait_until(lambda: q.centred(SCREEN), what="the restored window to be centred")
                self.assertEqual(q.client()[2:], CLIENT_SIZE)
                self.assertNotIn("_NET_WM_STATE_HIDDEN", x.atoms(q.window, "_NET_WM_STATE"))
                shot = q.settled()
                self.assertEqual(q.answers_shown(shot), [True, True])
                self.assertIsNone(q.checked(shot))
                close(self, q)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
