# 下一步 with no answer chosen: the modal 提示 box, and a window left exactly as it was.
import unittest

from quizwindow import BOX_TITLE, CLOSE, NEXT, QUESTIONS, QuizWindow, is_ink, program_from_argv, step_caption
from xsession import XSession, wait_until

# Question on which 下一步 is pressed unanswered, and the key that answers the box.
# clang-format off
ROWS = [
    (1,          "Return"),
    (4,          "space"),
    (QUESTIONS,  "Escape"),
]
# clang-format on


def is_stop_red(pixel):
    return pixel[0] > 180 and pixel[1] < 90 and pixel[2] < 90


class MissingAnswerTest(unittest.TestCase):
    @staticmethod
    def box_drawn(shot):
        return bool(shot.points(is_stop_red)) and bool(shot.points(is_ink))

    def test_box_changes_nothing(self):
        for step, key in ROWS:
            with self.subTest(step=step, key=key), XSession() as x:
                self.check(x, step, key)

    def check(self, x, step, key):
        q = QuizWindow(x, PROGRAM).wait_shown()
        for answered in range(1, step):
            q.click("r1")
            q.wait_for(lambda shot: q.checked(shot) == "r1", "the first answer checked")
            q.click(NEXT)
            q.wait_caption(answered + 1)
        # The pointer rests on 下一步 before and after, so both pictures show it hovered.
        next_x, next_y = q.centre(NEXT)
        x.tool("xdotool", "mousemove", "--window", str(q.window), str(next_x), str(next_y))
        q.wait_for(lambda shot: q.checked(shot) is None, f"question {step} unanswered")
        before = q.settled()

        q.click(NEXT)
        box = x.wait_window(name=f"^{BOX_TITLE}$")
        self.assertEqual(x.title(box), BOX_TITLE)
        self.assertIn(f"window id # {hex(q.window)}", x.prop(box, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_STATE_MODAL", x.atoms(box, "_NET_WM_STATE"))
        wait_until(lambda: x.tool("xdotool", "getwindowfocus").strip() == str(box), what="the box to take the focus")
        wait_until(lambda: self.box_drawn(x.grab(x.geometry(box))), what="the box's stop icon and text")

        # While the box is up, the main window takes neither 关闭 nor its title bar's close button.
        left, top, width, _ = q.client()
        box_left, box_top, box_width, box_height = x.geometry(box)
        close_x, close_y = q.centre(CLOSE)
        self.assertFalse(box_left <= left + close_x < box_left + box_width
                         and box_top <= top + close_y < box_top + box_height, "the box leaves 关闭 free")
        q.click(CLOSE)
        x.tool("xdotool", "mousemove", *map(str, x.title_button(q.window, "close")), "click", "1")

        x.tool("xdotool", "key", key)
        wait_until(lambda: not x.windows(name=f"^{BOX_TITLE}$"), what="the box to close")
        x.tool("xdotool", "mousemove", "--window", str(q.window), str(next_x), str(next_y))
        wait_until(lambda: q.settled() == before, what="the window to look as it did before the box")
        self.assertIsNone(q.proc.poll(), "the program still runs")
        self.assertEqual(q.caption(), step_caption(step))

        # And it still works: an answer now moves on.
        q.click("r1")
        q.wait_for(lambda shot: q.checked(shot) == "r1", "the first answer checked")
        q.click(NEXT)
        if step < QUESTIONS:
            q.wait_caption(step + 1)
        else:
            q.wait_for(lambda shot: q.answers_shown(shot) == [False, False], "the conclusion")
        self.assertEqual(x.windows(name=f"^{BOX_TITLE}$"), [])


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
