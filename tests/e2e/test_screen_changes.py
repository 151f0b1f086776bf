# The screen changing under the running window: a lower resolution, the desktop's dots per inch.
import os
import signal
import unittest

import prerequisites

from quizwindow import CLIENT_SIZE, CLOSE, NEXT, QuizWindow, is_ink, program_from_argv
from xsession import XSession, wait_until

XSETTINGS = "Xft/DPI {dpi}\n"  # in 1/1024 dots per inch


def whole_on(frame, screen):
    left, top, width, height = frame
    return left >= 0 and top >= 0 and left + width <= screen[0] and top + height <= screen[1]


class ScreenChangeTest(unittest.TestCase):
    def check_works(self, x, q):
        """The window answers the mouse (an answer, 下一步) and the keyboard (Up, Enter)."""
        q.click("r1")
        q.wait_for(lambda shot: q.checked(shot) == "r1", "the first answer checked by a click")
        q.click(NEXT)
        q.wait_caption(2)
        q.activate()
        q.keys("Up")
        q.wait_for(lambda shot: q.checked(shot) is not None, "an answer checked by a key")
        q.keys("Return")
        q.wait_caption(3)

    def setUp(self):
        prerequisites.require_programs("x11-xserver-utils", "xrandr")

    def test_lower_resolution(self):
        """After RandR took the screen from 1600 × 1200 to 1024 × 768 the window stayed where it
        was, 25 pixels off the right edge."""
        # clang-format off
        rows = [
            # moved by the user to   then
            (None,                   "centred"),
            ((1000, 850),            "whole"),
        ]
        # clang-format on
        for moved_to, then in rows:
            with self.subTest(moved_to=moved_to), XSession(1600, 1200) as x:
                q = QuizWindow(x, PROGRAM).wait_shown()
                wait_until(lambda: q.centred((1600, 1200)), what="the window centred")
                if moved_to is not None:
                    x.tool("xdotool", "windowmove", "--sync", str(q.window), *map(str, moved_to))
                    wait_until(lambda: not q.centred((1600, 1200)), what="the window moved")
                x.set_resolution(1024, 768)
                if then == "centred":
                    wait_until(lambda: q.centred((1024, 768)), what="the window centred on the smaller screen")
                else:
                    wait_until(lambda: whole_on(x.frame(q.window), (1024, 768)),
                               what=f"the window whole on the smaller screen (frame {x.frame(q.window)})")
                self.check_works(x, q)

    def test_live_dpi_change(self):
        """After the desktop's Xft/DPI went from 96 to 120 the window painted only its old size,
        clicks seemed to do nothing, and it was off centre."""
        prerequisites.require_programs("xsettingsd", "xsettingsd")
        for dpi in (120, 192):
            with self.subTest(dpi=dpi), XSession(1600, 1200) as x:
                conf = os.path.join(x.tmp, "xsettingsd.conf")
                with open(conf, "w", encoding="utf-8") as out:
                    out.write(XSETTINGS.format(dpi=96 * 1024))
                settings = x.launch(["xsettingsd", "-c", conf], name="xsettingsd")
                wait_until(lambda: x.selection_owner("_XSETTINGS_S0"), what="xsettingsd to own the settings")
                q = QuizWindow(x, PROGRAM).wait_shown()

                with open(conf, "w", encoding="utf-8") as out:
                    out.write(XSETTINGS.format(dpi=dpi * 1024))
                settings.send_signal(signal.SIGHUP)
                factor = dpi / 96
                size = tuple(int(v * factor) for v in CLIENT_SIZE)
                wait_until(lambda: q.client()[2:] == size, what=f"the client area {size} (now {q.client()[2:]})")
                q.scale = factor
                wait_until(lambda: q.centred((1600, 1200)), what="the window centred again")
                hints = x.prop(q.window, "WM_NORMAL_HINTS")
                for hint in ("minimum", "maximum"):
                    self.assertIn(f"program specified {hint} size: {size[0]} by {size[1]}", hints)
                # Painted whole: the buttons at the far side show their captions.
                for button in (NEXT, CLOSE):
                    q.wait_for(lambda shot: q.part(shot, button).points(is_ink), f"{button} painted at the new size")
                self.check_works(x, q)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    prerequisites.main()
