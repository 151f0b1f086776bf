# What a blind user hears: the whole quiz by keyboard, with Orca, the desktop's own screen reader.
"""Runs Orca and the program on a private desktop (see orca_session) and presses
keys through XTEST as a user would, without any of Orca's review commands. Each
press must make Orca say exactly the expected utterances, in order: the step,
the question, the answer restored on going back, an answer with its question,
the missing-answer box, and each verdict. The same walks run under the GNOME
desktop's platform theme and with Orca's mouse review on, each in a session of
its own. Usage: test_orca.py PATH-TO-TAVRUNE [TEST-CASE...]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import oracle  # noqa: E402
import prerequisites  # noqa: E402
from desktops import desktop, theme_plugins  # noqa: E402
from orca_session import OrcaSession, orca_version  # noqa: E402

PROGRAM = None  # from the command line
VERSION = None  # Orca's major version
# Qt's AT-SPI bridge copies each key event that it hands to a listening screen reader and frees the
# copy on the reader's answer; those still unanswered when the program exits are never freed. The
# same orderly exit is leak-checked by the AT-SPI client test, which listens to no keys.
NO_LEAK_CHECK = {"ASAN_OPTIONS": ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0")))}

QUESTIONS = oracle.QUESTIONS
HEADING, CONCLUSION = oracle.QUESTION_HEADING, oracle.CONCLUSION_HEADING
PREVIOUS, NEXT, CLOSE = (oracle.CONTROLS[name]["text"] for name in ("BitBtn1", "BitBtn2", "BitBtn3"))
RUNS = oracle.ANSWER_RUNS

# Orca's own words (its messages are English in the C locale that the sessions run in); set for its version.
FRAME = PUSH_BUTTON = PANEL = SELECTED_RADIO = ALERT = GREYED = IMAGE = None
# Those that Orca 48 changed: a push button is a "button".
WORDS = {
    43: ("frame", "push button", "panel", "selected radio button", "alert", "grayed", "image"),
    48: ("frame", "button", "panel", "selected radio button", "alert", "grayed", "image"),
}


def answer_text(step, answer):
    return QUESTIONS[step - 1]["first" if answer == 1 else "second"]


def step_texts(step, answer=None, heading=False, caption=False):
    """What the step buttons carry as their description: what the last step changed (the step caption
    when the step moved the focus onto the button, the heading only when it changed, the question),
    then the answer chosen."""
    texts = ([oracle.step_caption(step)] if caption else []) + ([HEADING] if heading else []) + [
        QUESTIONS[step - 1]["text"]]
    return " ".join(texts + [answer_text(step, answer)] if answer else texts)


def answer_said(step, answer):
    """An answer taking the focus: its group, the question, then the answer and that it is selected.
    Orca 48 names the group twice (as the new container and as the radio group)."""
    question = QUESTIONS[step - 1]["text"]
    if VERSION >= 48:
        return [f"{question} {PANEL}", question, f"{answer_text(step, answer)} {SELECTED_RADIO}"]
    return [f"{question} {PANEL}", answer_text(step, answer), SELECTED_RADIO]


def verdict_texts(answers):
    return f"{CONCLUSION} {oracle.verdict_for(oracle.points(answers))['text']}"


def button(name, grey=False):
    return f"{name} {PUSH_BUTTON} {GREYED}" if grey else f"{name} {PUSH_BUTTON}"


def centre(name):
    """The middle of a control, in the window's client area."""
    left, top, width, height = oracle.client_rect(name)
    return left + width // 2, top + height // 2


def heard(utterance):
    # Orca ends a generated phrase that ends in a letter with a full stop; the messages it passes on keep theirs.
    return utterance[:-1] if utterance.endswith(".") else utterance


# Orca's key echo (on by default) names an action key as it is pressed ("return", "tab"; Orca 43
# adds a space); it says nothing of the program, and whether it comes before the rest varies.
ECHOES = {"return", "tab", "shift", "left shift", "left tab"}


def without_echo(said):
    return [u for u in said if u.strip().lower() not in ECHOES]


def setUpModule():
    global VERSION, FRAME, PUSH_BUTTON, PANEL, SELECTED_RADIO, ALERT, GREYED, IMAGE
    VERSION = orca_version()
    FRAME, PUSH_BUTTON, PANEL, SELECTED_RADIO, ALERT, GREYED, IMAGE = WORDS[max(v for v in WORDS if v <= VERSION)]


class Walks:
    """The walks through the program, each step heard through hears(), in the session of the test
    case's class: one Orca on a desktop (desktop_name, see desktops.desktop()) with preferences."""

    desktop_name = "bare"
    preferences = None

    @classmethod
    def setUpClass(cls):
        env, cls.theme = desktop(cls.desktop_name)
        cls.session = OrcaSession(desktop=env, preferences=cls.preferences)
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def setUp(self):
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def hears(self, keys, expected, what, act=None, heading=None, fresh=False, maybe_first=(), maybe_among=()):
        """Presses keys (or runs act) and waits until Orca has said exactly expected; heading, when
        given, is whether the question heading is among it; fresh, that the keys move the focus to a
        control whose description Orca may have kept (see OrcaSession.settle); maybe_first, the
        utterances that Orca may or may not say before them; maybe_among, those it may say among them."""
        self.session.settle(fresh=fresh)
        mark, log_mark = self.session.mark(), self.session.log_mark()
        if act:
            act()
        else:
            self.session.key(*keys)
        expected = list(expected)

        def told(said):
            said = [heard(u) for u in without_echo(said)]
            while said and said[0] in maybe_first:
                said = said[1:]
            return [u for u in said if u not in maybe_among]

        try:
            self.session.wait_said(lambda said: len(told(said)) >= len(expected), since=mark, what=what)
        except AssertionError as failure:
            # Whether the program showed a window (the box) that Orca then did not tell, and which has the focus.
            def name(window):
                return self.session.title(window, check=False) or window

            windows = [name(w) for w in self.session.windows(pid=self.proc.pid)] if self.proc else []
            focus = self.session.tool("xdotool", "getwindowfocus", check=False).strip()
            self.fail(f"{failure}\n expected: {expected}\n the program's windows: {windows}, the focus in"
                      f" {repr(name(focus)) if focus else 'no window'}, the desktop's processes that ended:"
                      f" {self.session.ended_services() or 'none'}\n {self.session.events(log_mark)}")
        said = told(self.session.said(mark))
        if said != expected:
            self.assertEqual(said, expected,
                             f"{what}\n Orca said: {self.session.said(mark)}\n {self.session.events(log_mark)}")
        if heading is not None:
            self.assertEqual(any(HEADING in u for u in said), heading, f"{what}: whether the heading is said")

    def start(self):
        def launch():
            self.proc = self.session.launch([PROGRAM], env=NO_LEAK_CHECK, name="tavrune")

        try:
            self.hears([], [f"{oracle.step_caption(1)} {FRAME}", button(NEXT), step_texts(1, heading=True)],
                       "the first question when the window opens", act=launch, heading=True)
        except AssertionError as failure:
            self.fail(f"{failure}\n the program wrote: {self.session.output(self.proc)[1]!r}")
        # Else the walk would prove nothing of that desktop.
        self.assertEqual(theme_plugins(self.proc.pid), [self.theme] if self.theme else [],
                         f"the {self.desktop_name} theme loaded")
        self.window = self.session.wait_window(pid=self.proc.pid)

    def in_new_windows(self, walk, cases):
        """walk(*arguments) for each (name, arguments) of cases, each in a window of its own."""
        for name, arguments in cases:
            with self.subTest(name):
                self.start()
                try:
                    walk(*arguments)
                finally:
                    self.tearDown()

    def run_quiz(self, answers, unanswered_at):
        for step, answer in enumerate(answers, start=1):
            question = QUESTIONS[step - 1]["text"]
            if step == unanswered_at:
                # Orca 48 names the box's unnamed row of buttons now and then.
                self.hears(["Return"], [f"{ALERT} {oracle.BOX_TITLE}", oracle.BOX_TEXT, button("OK")],
                           f"the missing-answer box on question {step}",
                           maybe_among=(PANEL,) if VERSION >= 48 else ())
                # Back in the window, the focus is where it was.
                # The button says again what the step brought: on question 1, that includes the heading.
                # Orca 48 names the window again only now and then, with or without its role.
                back = [button(NEXT), step_texts(step, heading=step == 1)]
                if VERSION >= 48:
                    self.hears(["Return"], back, f"question {step} again after the box", fresh=True,
                               maybe_first=(oracle.step_caption(step), f"{oracle.step_caption(step)} {FRAME}"))
                else:
                    self.hears(["Return"], [f"{oracle.step_caption(step)} {FRAME}"] + back,
                               f"question {step} again after the box", fresh=True)
            # The answer is heard with its question, the name of the group it belongs to.
            self.hears(["Down" if answer == 1 else "Up"], answer_said(step, answer),
                       f"answer {answer} to question {step}")
            if step % 2:
                # Enter on the checked answer presses 下一步, which then has the focus and tells the new
                # step with its caption.
                expected = ([button(NEXT, grey=True), verdict_texts(answers)] if step == 9 else
                            [button(NEXT), step_texts(step + 1, caption=True)])
                self.hears(["Return"], expected, f"Enter on the answer to question {step}", heading=False, fresh=True)
            else:
                if step > 1:
                    self.hears(["Tab"], [button(PREVIOUS), step_texts(step, answer)],
                               f"Tab to 上一步 on question {step}", fresh=True)
                # 下一步 came with this step's caption (Enter on the answer before), and still says so.
                self.hears(["Tab"], [button(NEXT), step_texts(step, answer, caption=step > 1)],
                           f"Tab to 下一步 on question {step}", fresh=True)
                # The focus stays on 下一步: the new step and question are told as such, the unchanged
                # heading is not.
                expected = ([verdict_texts(answers)] if step == 9 else
                            [oracle.step_caption(step + 1), step_texts(step + 1)])
                self.hears(["Return"], expected, f"下一步 on question {step}", heading=False)

        # On the conclusion the grey 下一步 keeps the focus, and a second Enter says and does nothing.
        self.hears(["Return", "shift+Tab"], [button(PREVIOUS), verdict_texts(answers)], "上一步 from the conclusion",
                   fresh=True)
        # Back to question 9: the caption stays, the heading and the question come back, with its answer.
        self.hears(["Return"], [step_texts(9, answers[-1], heading=True)], "question 9 again with its answer",
                   heading=True)
        self.hears(["Tab"], [button(NEXT), step_texts(9, answers[-1], heading=True)], "Tab to 下一步", fresh=True)
        self.hears(["Return"], [verdict_texts(answers)], "the same verdict again")
        self.hears(["Tab"], [button(CLOSE)], "Tab from the grey 下一步 to 关闭")
        self.session.key("Return")
        self.assertEqual(self.session.wait_exit(self.proc), 0, self.session.output(self.proc)[1])

    def hears_click(self, name, hold, expected, what, **options):
        """A click on a control (see hears), the pointer brought onto it first where point_at does."""
        self.point_at(name)
        self.hears([], expected, what, act=lambda: self.session.click(self.window, *centre(name), hold), fresh=True,
                   **options)

    def point_at(self, name):
        """Where the pointer comes onto a control before the click on it; else the click moves it there."""

    def walk_by_mouse(self, hold):
        answers = (1, 2, 1)
        for step, answer in enumerate(answers, start=1):
            self.hears(["Down" if answer == 1 else "Up"], answer_said(step, answer),
                       f"answer {answer} to question {step}")
            self.hears_click("BitBtn2", hold, [step_texts(step + 1, caption=True)],
                             f"a click on 下一步 on question {step}", maybe_first=self.focused(NEXT, step + 1))
        # Back, the focus coming from 下一步: the caption, the question and the answer given before.
        self.hears_click("BitBtn1", hold, [step_texts(3, answers[2], caption=True)],
                         "a click on 上一步 back to question 3", maybe_first=self.focused(PREVIOUS, 3))
        # Again, the focus staying there: told as a press of the focused button by the keyboard.
        self.hears_click("BitBtn1", hold, [oracle.step_caption(2), step_texts(2, answers[1])],
                         "a click on 上一步 back to question 2")

    @staticmethod
    def focused(name, step):
        """What Orca may say before a clicked button's new description: the button, which Orca 43 takes
        silently after a click now and then; and on Orca 48, idle when the click comes, the caption from
        the toolkit's own renaming of the window (Qt 6.8), taken before the focus."""
        return (button(name),) + ((oracle.step_caption(step),) if VERSION >= 48 else ())


BY_KEYBOARD = [(name, (answers, unanswered_at)) for name, answers, unanswered_at in RUNS]


class BareDesktopTest(Walks, unittest.TestCase):
    def test_whole_quiz_by_keyboard(self):
        self.in_new_windows(self.run_quiz, BY_KEYBOARD)

    def test_steps_by_mouse(self):
        """Clicks on the step buttons (the answers by keys), released at once (a tap, as xdotool sends)
        and held: each step is told whole, the button the click focused, then the caption and the
        question or, going back, the question and the kept answer."""
        self.in_new_windows(self.walk_by_mouse, [(f"held {hold:g} s", (hold,)) for hold in (0.0, 0.05)])


class GnomeDesktopTest(Walks, unittest.TestCase):
    """Under Qt's gtk3 platform theme, which counts Enter among the keys that press a button."""

    desktop_name = "GNOME"

    def test_quiz_by_keyboard(self):
        self.in_new_windows(self.run_quiz, BY_KEYBOARD[:1])


class MouseReviewTest(Walks, unittest.TestCase):
    """With Orca's mouse review on, which tells the object under the pointer as it moves."""

    preferences = {"enableMouseReview": True}

    def test_steps_by_mouse(self):
        self.in_new_windows(self.review_then_click, [("instant clicks", (0.0,))])

    def start(self):
        # Off the window that opens: mouse review would tell what comes under the pointer there,
        # among what the opening tells.
        self.session.point(0, 0)
        self.pointed = None
        super().start()

    def review_then_click(self, hold):
        # Coming into the window over the picture: the window's name, then the picture.
        self.point_at("Image1", [oracle.step_caption(1), f"{oracle.PICTURE_NAME} {IMAGE}"])
        self.walk_by_mouse(hold)

    def point_at(self, name, told=None):
        """The pointer onto a control, unless it is there: mouse review tells the control, a button by
        its name and role alone while the focus is elsewhere. Orca 48 keeps the description that it
        generates then, unspoken, for up to two seconds, and would tell a click's step there with
        the button's description from before the step: the click waits until Orca has dropped it."""
        if name == self.pointed:
            return
        self.pointed = name
        self.hears([], told or [button(oracle.CONTROLS[name]["text"])], f"the pointer onto {name}",
                   act=lambda: self.session.point(*centre(name), window=self.window))


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TAVRUNE [TEST-CASE...]")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    prerequisites.main(verbosity=2)
