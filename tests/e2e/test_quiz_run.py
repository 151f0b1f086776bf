# The whole quiz driven from outside, by mouse and by keyboard, to each verdict and back from it; the
# keyboard also on GNOME's and KDE's platform themes, which give buttons keys of their own.
import os
import unittest

import oracle
from desktops import desktop, theme_plugins

from quizwindow import (ANSWERS, CLOSE, NEXT, PREVIOUS, QUESTIONS, QuizWindow, is_ink, program_from_argv,
                        step_caption, text_lines)
from xsession import XSession

FIRST, SECOND = ANSWERS
CONCLUSION = QUESTIONS + 1

# Answers per question; between them they reach each verdict, whose length in lines
# inside Label1's box the oracle gives.
# clang-format off
RUNS = [
    # driver       answers, questions 1..9                                          screenshots  desktop
    ("mouse",    [FIRST] * 9,                                                         False,       "bare"),
    ("mouse",    [SECOND, FIRST, FIRST, FIRST, FIRST, SECOND, FIRST, SECOND, FIRST],  True,        "bare"),
    ("keyboard", [SECOND] * 9,                                                        False,       "bare"),
    ("keyboard", [FIRST, FIRST, SECOND, FIRST, SECOND, SECOND, FIRST, FIRST, FIRST],  False,       "bare"),
    ("keyboard", [FIRST, SECOND, SECOND, FIRST, FIRST, SECOND, SECOND, FIRST, SECOND], False,      "GNOME"),
    ("keyboard", [SECOND, SECOND, FIRST, FIRST, SECOND, FIRST, FIRST, SECOND, FIRST], False,       "KDE"),
]
# clang-format on


def lines_of_verdict(answers):
    score = oracle.points([1 if answer == FIRST else 2 for answer in answers])
    return oracle.verdict_for(score)["lines"]


SCREENSHOT_DIR = os.path.join(os.getcwd(), "screenshots")


def tab_chain(position, checked):
    """The window's tab stops in order: a checked answer, then the enabled buttons."""
    chain = [checked] if checked and position < CONCLUSION else []
    if position > 1:
        chain.append(PREVIOUS)
    if position < CONCLUSION:
        chain.append(NEXT)
    return chain + [CLOSE]


class MouseDriver:
    uses_mouse = True

    def __init__(self, window):
        self.q = window

    def choose(self, answer, checked_now):
        self.q.click(answer)

    def press(self, button, chain_before, chain_after):
        self.q.click(button)


class KeyboardDriver:
    """Walks the tab chain as a user does; Up/Down answer; Return on the button, Space on it and
    Return on the checked answer (for 下一步) take turns pressing."""

    uses_mouse = False

    def __init__(self, window):
        self.q = window
        self.q.activate()
        self.focus = NEXT  # where the window puts it when it opens
        self.presses = 0

    def choose(self, answer, checked_now):
        if checked_now is None:
            self.q.keys("Down" if answer == FIRST else "Up")
        elif checked_now != answer:
            self.q.keys("Down")  # the pair wraps round: the next one is the other one
        self.focus = answer

    def press(self, button, chain_before, chain_after):
        chain = list(chain_before)
        if self.focus not in chain:
            # A button that greyed itself under the focus keeps it; Tab goes on from its place.
            order = [stop for stop in (FIRST, SECOND, PREVIOUS, NEXT, CLOSE) if stop in chain or stop == self.focus]
            chain = order
        way = self.presses % 3
        self.presses += 1
        if way == 2 and button == NEXT and self.focus in ANSWERS:
            self.q.keys("Return")  # the checked answer has the focus: Enter presses 下一步 from there
            self.focus = button
            return
        here, there = chain.index(self.focus), chain.index(button)
        forward = (there - here) % len(chain)
        backward = len(chain) - forward
        moves = ["Tab"] * forward if forward <= backward else ["shift+Tab"] * backward
        self.q.keys(*moves, "space" if way == 1 else "Return")
        self.focus = button


DRIVERS = {"mouse": MouseDriver, "keyboard": KeyboardDriver}


class QuizRunTest(unittest.TestCase):
    def test_runs(self):
        for driver_name, answers, save, desktop_name in RUNS:
            with self.subTest(driver=driver_name, answers=answers, desktop=desktop_name), XSession() as x:
                self.run_quiz(x, DRIVERS[driver_name], answers, lines_of_verdict(answers), save, desktop_name)

    def run_quiz(self, x, driver_class, answers, verdict_lines, save, desktop_name):
        env, plugin = desktop(desktop_name)
        q = QuizWindow(x, PROGRAM, env=env).wait_shown()
        # Else the run would prove nothing about that desktop.
        self.assertEqual(theme_plugins(q.proc.pid), [plugin] if plugin else [], f"the {desktop_name} theme loaded")
        driver = driver_class(q)
        first = q.settled()
        self.assertEqual(q.checked(first), None)
        self.assertEqual(q.answers_shown(first), [True, True])
        self.assertFalse(q.glyph_shown(first, PREVIOUS), "上一步 is greyed on question 1")
        self.assertTrue(q.glyph_shown(first, NEXT))
        question_heading = first.crop(*q.rect("Label2")).bounding_box(is_ink)
        if save:
            os.makedirs(SCREENSHOT_DIR, exist_ok=True)
            first.save_png(os.path.join(SCREENSHOT_DIR, "first-question.png"))

        for step, answer in enumerate(answers, 1):
            checked = None
            if step % 3 == 0:
                # A change of mind: the other answer first, then this one unchecks it.
                checked = SECOND if answer == FIRST else FIRST
                driver.choose(checked, None)
                q.wait_for(lambda shot: q.checked(shot) == checked, f"{checked} checked on question {step}")
            driver.choose(answer, checked)
            q.wait_for(lambda shot: q.checked(shot) == answer, f"{answer} checked on question {step}")
            self.assertEqual(q.caption(), step_caption(step))
            driver.press(NEXT, tab_chain(step, answer), tab_chain(step + 1, None))
            if step < QUESTIONS:
                q.wait_caption(step + 1)
                shot = q.wait_for(lambda s: q.glyph_shown(s, PREVIOUS), f"上一步 enabled on question {step + 1}")
                self.assertEqual(q.checked(shot), None, f"question {step + 1} starts unanswered")
                self.assertEqual(q.answers_shown(shot), [True, True])

        conclusion = q.wait_for(lambda s: q.answers_shown(s) == [False, False], "the answers to disappear")
        self.check_conclusion(q, conclusion, question_heading, verdict_lines)
        verdict = q.part(conclusion, "Label1")
        if save:
            conclusion.save_png(os.path.join(SCREENSHOT_DIR, "conclusion.png"))

        if driver.uses_mouse:
            # The greyed 下一步 takes no click. The press of 上一步 that follows is
            # handled after it, so a box opened by it would be there by then.
            q.click(NEXT)
        driver.press(PREVIOUS, tab_chain(CONCLUSION, None), tab_chain(QUESTIONS, answers[-1]))
        back = q.wait_for(lambda s: q.answers_shown(s) == [True, True], "question 9 again")
        self.assertEqual(x.windows(name="^提示$"), [], "no box from the greyed 下一步")
        self.assertEqual(q.caption(), step_caption(QUESTIONS))
        self.assertEqual(q.checked(back), answers[-1], "question 9 comes back with its answer")
        self.assertTrue(q.glyph_shown(back, NEXT))
        self.assertTrue(q.glyph_shown(back, PREVIOUS))

        driver.press(NEXT, tab_chain(QUESTIONS, answers[-1]), tab_chain(CONCLUSION, None))
        again = q.wait_for(lambda s: q.answers_shown(s) == [False, False], "the conclusion again")
        self.check_conclusion(q, again, question_heading, verdict_lines)
        self.assertEqual(q.part(again, "Label1"), verdict, "the same answers give the same verdict")

        driver.press(CLOSE, tab_chain(CONCLUSION, None), [])
        self.assertEqual(q.wait_exit(), 0)

    def check_conclusion(self, q, shot, question_heading, verdict_lines):
        self.assertEqual(q.caption(), step_caption(QUESTIONS), "the conclusion keeps the caption of step 9")
        self.assertFalse(q.glyph_shown(shot, NEXT), "下一步 is greyed on the conclusion")
        self.assertTrue(q.glyph_shown(shot, PREVIOUS))
        heading = shot.crop(*q.rect("Label2")).bounding_box(is_ink)
        self.assertIsNotNone(heading)
        self.assertLess(heading[2] * 3, question_heading[2], "the heading shrinks to 结论：")
        self.assertEqual(len(text_lines(q.part(shot, "Label1"))), verdict_lines)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
