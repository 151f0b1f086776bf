# Every way of closing the window ends the program at once with exit code 0.
import os
import unittest

from quizwindow import CLOSE, QuizWindow, program_from_argv
from xsession import XSession

# Seconds from the close to the end of the process; sanitizer builds check for leaks on the way out.
CLOSE_DEADLINE = 15.0 if "ASAN_OPTIONS" in os.environ else 5.0


def close_button(x, q):
    q.click(CLOSE)


def title_bar_close(x, q):
    x.tool("xdotool", "mousemove", *map(str, x.title_button(q.window, "close")), "click", "1")


def alt_f4(x, q):
    q.activate()
    q.keys("alt+F4")


class CloseTest(unittest.TestCase):
    def test_each_way_ends_the_program(self):
        for way in (close_button, title_bar_close, alt_f4):
            with self.subTest(way=way.__name__), XSession() as x:
                q = QuizWindow(x, PROGRAM).wait_shown()
                way(x, q)
                self.assertEqual(q.wait_exit(CLOSE_DEADLINE), 0)
                self.assertEqual(x.windows(cls="^Tavrune$"), [])


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
