# Two copies side by side share nothing: answering or closing one leaves the other as it was.
import unittest

from quizwindow import CLOSE, NEXT, QuizWindow, program_from_argv, step_caption
from xsession import XSession, wait_until

# Where each copy's frame is moved so that neither covers the other on a 1024 x 768 screen.
PLACES = ((0, 0), (515, 460))


class TwoCopiesTest(unittest.TestCase):
    def test_independent(self):
        with XSession(1024, 768) as x:
            copies = []
            for place in PLACES:
                q = QuizWindow(x, PROGRAM).wait_shown()
                x.tool("xdotool", "windowmove", str(q.window), *map(str, place))
                wait_until(lambda: x.frame(q.window)[:2] == place, what=f"a copy to move to {place}")
                copies.append(q)
            first, second = copies
            self.assertNotEqual(first.proc.pid, second.proc.pid)
            second_before = second.settled()

            first.click("r2")
            first.wait_for(lambda shot: first.checked(shot) == "r2", "an answer in the first copy")
            first.click(NEXT)
            first.wait_caption(2)
            self.assertEqual(second.caption(), step_caption(1))
            self.assertIsNone(second.checked(second.settled()), "the second copy shows no answer")
            self.assertEqual(second.part(second.settled(), "Panel1"), second_before.crop(*second.rect("Panel1")))

            first.click(CLOSE)
            self.assertEqual(first.wait_exit(), 0)
            self.assertIsNone(second.proc.poll(), "closing one copy leaves the other running")
            second.click("r1")
            second.wait_for(lambda shot: second.checked(shot) == "r1", "an answer in the second copy")
            second.click(NEXT)
            second.wait_caption(2)
            second.click(CLOSE)
            self.assertEqual(second.wait_exit(), 0)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
