# Reads and drives Tavrune's window over AT-SPI, the way a screen reader does.
"""Runs the program on a private desktop (Xvfb, openbox, its own session bus and
accessibility bus) and uses nothing but the accessibility tree: names, roles,
states, events and actions. Usage: test_screen_reader.py PATH-TO-TAVRUNE
"""

import os
import sys
import unittest
import warnings
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import oracle  # noqa: E402
import prerequisites  # noqa: E402
from xsession import DEFAULT_WAIT, WaitTimeout, XSession, start_buses, wait_until  # noqa: E402

PROGRAM = None  # from the command line
SESSION = None  # the running XSession with its buses
EVENTS = []  # (type, source, detail1) as the accessibility bus delivered them
LISTENED = ("object:property-change:accessible-name", "object:text-changed", "object:children-changed",
            "object:state-changed", "window:activate", "focus:")
pyatspi = None  # imported once the session's buses are known
GLib = None

CREDIT, WELCOME, MAIL_PREFIX = oracle.CREDIT, oracle.WELCOME, oracle.MAIL_PREFIX
QUESTION_HEADING, CONCLUSION_HEADING = oracle.QUESTION_HEADING, oracle.CONCLUSION_HEADING
PREVIOUS, NEXT, CLOSE = (oracle.CONTROLS[name]["text"] for name in ("BitBtn1", "BitBtn2", "BitBtn3"))
BOX_TEXT, BOX_TITLE = oracle.BOX_TEXT, oracle.BOX_TITLE
QUESTIONS = oracle.QUESTIONS
# The desktop locale of each of the oracle's answer runs, and the OK button it labels.
LOCALES = (("C.UTF-8", "OK"), ("zh_CN.UTF-8", "确定"), ("zh_TW.UTF-8", "確定"))
RUNS = tuple(run + locale for run, locale in zip(oracle.ANSWER_RUNS, LOCALES, strict=True))

# What a screen reader can tell of the window. answers: (name, checked) of the
# answer buttons that are showing; buttons: (name, enabled) in tree order.
Screen = namedtuple("Screen", "caption heading body answers buttons")


step_caption = oracle.step_caption


def question_screen(step, chosen=0):
    q = QUESTIONS[step - 1]
    return Screen(step_caption(step), QUESTION_HEADING, q["text"], ((q["first"], chosen == 1), (q["second"], chosen == 2)),
                  ((PREVIOUS, step > 1), (NEXT, True), (CLOSE, True)))


def conclusion_screen(verdict):
    return Screen(step_caption(9), CONCLUSION_HEADING, verdict, (), ((PREVIOUS, True), (NEXT, False), (CLOSE, True)))


# -- the desktop ---------------------------------------------------------------


def setUpModule():
    global SESSION, pyatspi, GLib
    SESSION = XSession()
    SESSION.start()
    try:
        start_buses(SESSION)
        # The test is the screen reader: it joins the same desktop.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME", "GSETTINGS_BACKEND"):
            os.environ[key] = SESSION.env[key]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib as glib
        import pyatspi as atspi

        pyatspi, GLib = atspi, glib
        # Registered before any program starts, so each one knows from its first moment that it is heard.
        pyatspi.Registry.registerEventListener(on_event, *LISTENED)
    except BaseException:
        SESSION.stop()
        raise


def tearDownModule():
    if pyatspi:
        pyatspi.Registry.deregisterEventListener(on_event, *LISTENED)
    SESSION.stop()


def on_event(event):
    EVENTS.append((event.type, event.source, event.detail1))


def pump():
    """Delivers what the buses have sent so far to on_event."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def settle(condition, what, timeout=DEFAULT_WAIT):
    """Like wait_until, while the events keep coming in."""

    def check():
        pump()
        return condition()

    return wait_until(check, timeout=timeout, what=what, interval=0.02)


# -- reading the tree ------------------------------------------------------------


def children(acc):
    # A child can go away between counting and fetching it (a box that is closing).
    kids = (acc.getChildAtIndex(i) for i in range(acc.childCount))
    return [kid for kid in kids if kid is not None]


def has(acc, state):
    return acc.getState().contains(state)


def showing(acc):
    return has(acc, pyatspi.STATE_SHOWING) and has(acc, pyatspi.STATE_VISIBLE)


def enabled(acc):
    return has(acc, pyatspi.STATE_ENABLED) and has(acc, pyatspi.STATE_SENSITIVE)


def top(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y


def of_role(accs, role):
    return [a for a in accs if a.getRole() == role]


def one(found, what):
    if len(found) != 1:
        raise AssertionError(f"expected one {what}, found {[(a.getRoleName(), a.name) for a in found]}")
    return found[0]


def focused_in(acc):
    """The controls under acc that have the keyboard focus (a container of one may say it is focused too)."""
    found = pyatspi.findAllDescendants(acc, lambda a: has(a, pyatspi.STATE_FOCUSED)
                                       and has(a, pyatspi.STATE_FOCUSABLE))
    return [a.name for a in found]


def action(acc, *names):
    """Runs acc's first action whose name is one of names (compared without case)."""
    actions = acc.queryAction()
    offered = [actions.getName(i) for i in range(actions.nActions)]
    for i, name in enumerate(offered):
        if name.lower() in names:
            if not actions.doAction(i):
                raise AssertionError(f"{acc.name!r} refused its action {name!r}")
            return
    raise AssertionError(f"{acc.getRoleName()} {acc.name!r} offers no {names} action, only {offered}")


def press(acc):
    action(acc, "press", "click")


class Program:
    """One run of the program, seen only through its accessible application."""

    def __init__(self, locale="C.UTF-8"):
        self.proc = SESSION.launch([PROGRAM], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                                                   "LANG": locale}, name="tavrune")
        try:
            self.app = settle(self.find_app, "the program on the accessibility bus")
            # Once openbox has given it the focus, keyboard and screen reader are where the user starts.
            settle(self.window_ready, "the window to be shown and active")
        except BaseException:
            self.stop()
            raise

    def find_app(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program exited with {self.proc.returncode}: {SESSION.output(self.proc)[1]}")
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except GLib.GError:  # a program that has just gone away
                continue
        return None

    def window_ready(self):
        return self.app.childCount > 0 and showing(self.window()) and has(self.window(), pyatspi.STATE_ACTIVE)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=DEFAULT_WAIT)

    # The main window is the application's first top-level; a message box comes after it.
    def window(self):
        return self.app.getChildAtIndex(0)

    def boxes(self):
        return [w for w in children(self.app)[1:] if showing(w)]

    def parts(self):
        """The window's controls, found by where they sit and what they are."""
        window = self.window()
        kids = children(window)
        labels = sorted(of_role(kids, pyatspi.ROLE_LABEL), key=top)
        if len(labels) != 2:
            raise AssertionError(f"expected the credit line and the heading, found {[a.name for a in labels]}")
        containers = [a for a in kids if a.getRole() not in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON,
                                                             pyatspi.ROLE_STATUS_BAR)]
        body = one([label for c in containers for label in of_role(children(c), pyatspi.ROLE_LABEL)],
                   "label in a panel")
        answers = [a for a in children(body.parent) if a != body]
        return dict(window=window, credit=labels[0], heading=labels[1], body=body, answers=answers,
                    buttons=of_role(kids, pyatspi.ROLE_PUSH_BUTTON),
                    status=one(of_role(kids, pyatspi.ROLE_STATUS_BAR), "status bar"))

    def read(self):
        p = self.parts()
        shown = [a for a in p["answers"] if showing(a)]
        return Screen(p["window"].name, p["heading"].name, p["body"].name,
                      tuple((a.name, has(a, pyatspi.STATE_CHECKED)) for a in sorted(shown, key=top)),
                      tuple((b.name, enabled(b)) for b in p["buttons"]))

    def button(self, name):
        return one([b for b in self.parts()["buttons"] if b.name == name], f"button {name}")

    def answer(self, index):
        """The first (1) or second (2) answer button, in reading order."""
        return sorted(self.parts()["answers"], key=top)[index - 1]

    def wait_screen(self, expected, what):
        try:
            settle(lambda: self.read() == expected, what)
        except WaitTimeout as timeout:
            raise AssertionError(f"{timeout}\n expected: {expected}\n    reads: {self.read()}") from None

    def close(self, test):
        press(self.button(CLOSE))
        test.assertEqual(SESSION.wait_exit(self.proc), 0, SESSION.output(self.proc)[1])


def events_from(source, *types, detail=None):
    return [e for e in EVENTS if e[1] == source and e[0].startswith(types) and detail in (None, e[2])]


class ScreenReaderTest(unittest.TestCase):
    def test_first_screen_reads_with_names_roles_and_states(self):
        program = Program()
        self.addCleanup(program.stop)
        self.assertEqual(program.read(), question_screen(1))
        p = program.parts()
        self.assertEqual(p["window"].getRole(), pyatspi.ROLE_FRAME,
                         f"the window reads as a {p['window'].getRoleName()}")
        self.assertEqual(p["credit"].name, CREDIT)
        # fmt: off
        roles = (
            # control                               role
            (p["credit"],                           pyatspi.ROLE_LABEL),
            (p["heading"],                          pyatspi.ROLE_LABEL),
            (p["body"],                             pyatspi.ROLE_LABEL),
            (p["answers"][0],                       pyatspi.ROLE_RADIO_BUTTON),
            (p["answers"][1],                       pyatspi.ROLE_RADIO_BUTTON),
            (program.button(PREVIOUS),              pyatspi.ROLE_PUSH_BUTTON),
            (program.button(NEXT),                  pyatspi.ROLE_PUSH_BUTTON),
            (program.button(CLOSE),                 pyatspi.ROLE_PUSH_BUTTON),
            (p["status"],                           pyatspi.ROLE_STATUS_BAR),
        )
        # fmt: on
        for acc, role in roles:
            with self.subTest(control=acc.name):
                self.assertEqual(acc.getRole(), role, f"{acc.name!r} reads as a {acc.getRoleName()}")
                self.assertTrue(showing(acc))
        self.assertEqual(len(p["answers"]), 2)
        for answer in p["answers"]:
            with self.subTest(answer=answer.name):
                self.assertTrue(has(answer, pyatspi.STATE_FOCUSABLE))
        # The picture, found as flat review finds it: an image named by what it shows.
        pictures = pyatspi.findAllDescendants(p["window"], lambda a: a.getRole() == pyatspi.ROLE_IMAGE)
        self.assertEqual([a.name for a in pictures], [oracle.PICTURE_NAME])
        self.assertTrue(showing(pictures[0]))
        # Each answer's place in its group ("1 of 2"), where Qt has object attributes (6.8 on).
        toolkit = tuple(int(n) for n in p["window"].getApplication().toolkitVersion.split(".")[:2])
        for place, answer in enumerate(sorted(p["answers"], key=top), start=1):
            with self.subTest(answer=answer.name):
                attributes = answer.getAttributes()
                if toolkit >= (6, 8):
                    self.assertIn(f"posinset:{place}", attributes)
                    self.assertIn("setsize:2", attributes)
                else:
                    self.assertFalse([a for a in attributes if a.startswith(("posinset:", "setsize:"))])
        panels = children(p["status"])
        self.assertEqual([a.getRole() for a in panels], [pyatspi.ROLE_LABEL] * 2)
        self.assertEqual(panels[0].name, WELCOME)
        self.assertTrue(panels[1].name.startswith(MAIL_PREFIX), panels[1].name)
        self.assertIn("@", panels[1].name[len(MAIL_PREFIX):])
        # The keyboard starts on 下一步, the first enabled tab stop.
        settle(lambda: focused_in(p["window"]) == [NEXT], "the focus on 下一步")
        program.close(self)

    def test_whole_quiz_by_actions(self):
        for name, choices, unanswered_at, locale, ok_button in RUNS:
            verdict = oracle.verdict_for(oracle.points(choices))["text"]
            with self.subTest(run=name, locale=locale):
                if ok_button != "OK":
                    # Qt's own translations name the button in the desktop's language.
                    prerequisites.require_qt_file("qt6-translations-l10n", "translations",
                                                  f"qtbase_{locale.split('.')[0]}.qm")
                program = Program(locale)
                try:
                    self.run_quiz(program, choices, unanswered_at, verdict, ok_button)
                finally:
                    program.stop()

    def run_quiz(self, program, choices, unanswered_at, verdict, ok_button):
        program.wait_screen(question_screen(1), "the first question")
        for step, chosen in enumerate(choices, start=1):
            if step == unanswered_at:
                self.missing_answer_box(program, question_screen(step), ok_button)
            action(program.answer(chosen), "toggle", "click", "press")
            program.wait_screen(question_screen(step, chosen), f"answer {chosen} checked on question {step}")

            before = program.parts()
            EVENTS.clear()
            press(program.button(NEXT))
            if step < len(choices):
                program.wait_screen(question_screen(step + 1), f"question {step + 1}")
                # The new caption and question are announced by the objects a reader already knows.
                told = [before["window"], before["body"]]
                settle(lambda: focused_in(program.window()) == [NEXT], "the focus to stay on 下一步")
            else:
                program.wait_screen(conclusion_screen(verdict), "the verdict")
                told = [before["heading"], before["body"]]
                # 下一步 went grey under the focus and keeps it, told as unavailable, so that no
                # further press lands on a command that was not chosen.
                self.assertFocusStaysGrey(program, NEXT)
            for acc in told:
                settle(lambda: events_from(acc, "object:property-change:accessible-name", "object:text-changed"),
                       f"an event that the {acc.getRoleName()} now reading {acc.name!r} changed")
        for acc in before["answers"]:
            settle(lambda: events_from(acc, "object:state-changed:showing", detail=0),
                   f"an event that the answer {acc.name!r} is no longer shown")

        # Back from the verdict: question 9 with its answer restored, then the same verdict again.
        press(program.button(PREVIOUS))
        program.wait_screen(question_screen(9, choices[-1]), "question 9 again")
        press(program.button(NEXT))
        program.wait_screen(conclusion_screen(verdict), "the same verdict")
        program.close(self)

    def missing_answer_box(self, program, screen, ok_button):
        EVENTS.clear()
        press(program.button(NEXT))
        box = settle(lambda: program.boxes()[0] if program.boxes() else None, "the missing-answer box")
        self.assertIn(box.getRole(), (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG))
        self.assertEqual(box.name, BOX_TITLE)
        texts = pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name)
        self.assertEqual([a.name for a in texts], [BOX_TEXT])
        ok = one(pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON), "OK button")
        # Labelled in the desktop's language, as the desktop's own boxes are.
        self.assertEqual(ok.name, ok_button)
        # A reader hears the box because it takes the focus and becomes the active window.
        settle(lambda: focused_in(box) == [ok.name] and has(box, pyatspi.STATE_ACTIVE), "the focus on the box")
        settle(lambda: events_from(box, "window:activate"), "the box to announce itself")
        self.assertEqual(program.read(), screen)
        press(ok)
        settle(lambda: not program.boxes(), "the box to go away")
        settle(lambda: has(program.window(), pyatspi.STATE_ACTIVE) and focused_in(program.window()) == [NEXT],
               "the focus back on 下一步")
        self.assertEqual(program.read(), screen)

    def assertFocusStaysGrey(self, program, name):
        window = program.window()
        names = settle(lambda: focused_in(window), "a focused control")
        self.assertEqual(names, [name])
        focused = program.button(name)
        self.assertTrue(showing(focused), focused.name)
        settle(lambda: not enabled(focused), f"{name} to read as unavailable")


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TAVRUNE")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    # Our own filters stand; pyatspi warns of its own deprecated calls.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi(\.|$)")
    prerequisites.main(verbosity=2, warnings=False)
