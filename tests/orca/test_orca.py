# What a blind user hears: the whole quiz by keyboard, with Orca, the desktop's own screen reader.
"""Runs Orca and the program on a private desktop (see orca_session) and presses
keys through XTEST as a user would, without any of Orca's review commands. Each
press must make Orca say exactly the expected utterances, in order: the step,
the question, the answer restored on going back, an answer with its question,
the missing-answer box, and each verdict. Usage: test_orca.py PATH-TO-TAVRUNE
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import oracle  # noqa: E402
from orca_session import OrcaSession  # noqa: E402

PROGRAM = None  # from the command line
SESSION = None
# Qt's AT-SPI bridge copies each key event that it hands to a listening screen reader and frees the
# copy on the reader's answer; those still unanswered when the program exits are never freed. The
# same orderly exit is leak-checked by the AT-SPI client test, which listens to no keys.
NO_LEAK_CHECK = {"ASAN_OPTIONS": ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0")))}

QUESTIONS = oracle.QUESTIONS
HEADING, CONCLUSION = oracle.QUESTION_HEADING, oracle.CONCLUSION_HEADING
PREVIOUS, NEXT, CLOSE = (oracle.CONTROLS[name]["text"] for name in ("BitBtn1", "BitBtn2", "BitBtn3"))
RUNS = oracle.ANSWER_RUNS

# Orca's own words (its messages are English in the C locale that the session runs in).
FRAME, PUSH_BUTTON, PANEL, SELECTED_RADIO, ALERT, GREYED = (
    "frame", "push button", "panel", "selected radio button", "alert", "grayed")


def answer_text(step, answer):
    return QUESTIONS[step - 1]["first" if answer == 1 else "second"]


def step_texts(step, answer=None, heading=False):
    """What the step buttons carry as their description: what the last step changed (the heading only
    when it changed, the question), then the answer chosen."""
    texts = ([HEADING] if heading else []) + [QUESTIONS[step - 1]["text"]]
    return " ".join(texts + [answer_text(step, answer)] if answer else texts)


def verdict_texts(answers):
    return f"{CONCLUSION} {oracle.verdict_for(oracle.points(answers))['text']}"


def button(name, grey=False):
    return f"{name} {PUSH_BUTTON} {GREYED}" if grey else f"{name} {PUSH_BUTTON}"


def heard(utterance):
    # Orca ends a generated phrase that ends in a letter with a full stop; the messages it passes on keep theirs.
    return utterance[:-1] if utterance.endswith(".") else utterance


def setUpModule():
    global SESSION
    SESSION = OrcaSession()
    SESSION.start()


def tearDownModule():
    SESSION.stop()


class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def hears(self, keys, expected, what, act=None, heading=None):
        """Presses keys (or runs act) and waits until Orca has said exactly expected; heading, when
        given, is whether the question heading is among it."""
        mark = SESSION.mark()
        if act:
            act()
        else:
            SESSION.key(*keys)
        expected = list(expected)
        try:
            SESSION.wait_said(lambda said: len(said) >= len(expected), since=mark, what=what)
        except AssertionError as failure:
            self.fail(f"{failure}\n expected: {expected}")
        said = [heard(u) for u in SESSION.said(mark)]
        self.assertEqual(said, expected, what)
        if heading is not None:
            self.assertEqual(any(HEADING in u for u in said), heading, f"{what}: whether the heading is said")

    def start(self):
        def launch():
            self.proc = SESSION.launch([PROGRAM], env=NO_LEAK_CHECK, name="tavrune")

        self.hears([], [f"{oracle.step_caption(1)} {FRAME}", button(NEXT), step_texts(1, heading=True)],
                   "the first question when the window opens", act=launch, heading=True)

    def test_whole_quiz_by_keyboard(self):
        for name, answers, unanswered_at in RUNS:
            with self.subTest(run=name):
                self.start()
                try:
                    self.run_quiz(answers, unanswered_at)
                finally:
                    self.tearDown()

    def run_quiz(self, answers, unanswered_at):
        for step, answer in enumerate(answers, start=1):
            question = QUESTIONS[step - 1]["text"]
            if step == unanswered_at:
                self.hears(["Return"], [f"{ALERT} {oracle.BOX_TITLE}", oracle.BOX_TEXT, button("OK")],
                           f"the missing-answer box on question {step}")
                # Back in the window, the focus is where it was.
                # The button says again what the step brought: on question 1, that includes the heading.
                self.hears(["Return"],
                           [f"{oracle.step_caption(step)} {FRAME}", button(NEXT), step_texts(step, heading=step == 1)],
                           f"question {step} again after the box")
            # The answer is heard with its question, the name of the group it belongs to.
            self.hears(["Down" if answer == 1 else "Up"],
                       [f"{question} {PANEL}", answer_text(step, answer), SELECTED_RADIO],
                       f"answer {answer} to question {step}")
            if step % 2:
                # Enter on the checked answer presses 下一步, which then has the focus.
                expected = ([button(NEXT, grey=True), verdict_texts(answers)] if step == 9 else
                            [oracle.step_caption(step + 1), button(NEXT), step_texts(step + 1)])
                self.hears(["Return"], expected, f"Enter on the answer to question {step}", heading=False)
            else:
                if step > 1:
                    self.hears(["Tab"], [button(PREVIOUS), step_texts(step, answer)],
                               f"Tab to 上一步 on question {step}")
                self.hears(["Tab"], [button(NEXT), step_texts(step, answer)], f"Tab to 下一步 on question {step}")
                # The focus stays on 下一步: the new step and question are told as such, the unchanged
                # heading is not.
                expected = ([verdict_texts(answers)] if step == 9 else
                            [oracle.step_caption(step + 1), step_texts(step + 1)])
                self.hears(["Return"], expected, f"下一步 on question {step}", heading=False)

        # On the conclusion the grey 下一步 keeps the focus, and a second Enter says and does nothing.
        self.hears(["Return", "shift+Tab"], [button(PREVIOUS), verdict_texts(answers)], "上一步 from the conclusion")
        # Back to question 9: the caption stays, the heading and the question come back, with its answer.
        self.hears(["Return"], [step_texts(9, answers[-1], heading=True)], "question 9 again with its answer",
                   heading=True)
        self.hears(["Tab"], [button(NEXT), step_texts(9, answers[-1], heading=True)], "Tab to 下一步")
        self.hears(["Return"], [verdict_texts(answers)], "the same verdict again")
        self.hears(["Tab"], [button(CLOSE)], "Tab from the grey 下一步 to 关闭")
        SESSION.key("Return")
        self.assertEqual(SESSION.wait_exit(self.proc), 0, SESSION.output(self.proc)[1])


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TAVRUNE")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
