# What speech-dispatcher receives from Orca under a Chinese locale: the program's texts whole, in Chinese.
"""Runs Orca and the program on a private desktop (see orca_session) in the
zh_CN.UTF-8 locale, compiled for the session alone, and reads what
speech-dispatcher's output module receives: each of the program's texts must
arrive whole, in one message, with a Chinese language, so that a Chinese voice
speaks it. Usage: test_orca_chinese.py PATH-TO-TAVRUNE
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import oracle  # noqa: E402
from orca_session import OrcaSession  # noqa: E402
from xsession import wait_until  # noqa: E402

PROGRAM = None  # from the command line
QUESTIONS = oracle.QUESTIONS
NO_LEAK_CHECK = {"ASAN_OPTIONS": ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0")))}


def as_received(text):
    # speech-dispatcher hands its modules a full-width comma as an ASCII one.
    return text.replace("，", ",")


class ChineseSpeechTest(unittest.TestCase):
    def setUp(self):
        self.session = OrcaSession(locale="zh_CN.UTF-8")
        self.session.start()
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.session.stop()

    def received(self, text, what):
        """Waits until one message holds text whole; returns its language."""
        wanted = as_received(text)

        def found():
            return next((language for language, data in self.session.spoken_by_speechd() if wanted in data), None)

        try:
            return wait_until(found, what=what)
        except AssertionError as failure:
            raise AssertionError(f"{failure}\n speech-dispatcher received: {self.session.spoken_by_speechd()}") from None

    def test_texts_arrive_whole_in_chinese(self):
        self.proc = self.session.launch([PROGRAM], env=NO_LEAK_CHECK, name="tavrune")
        cases = [
            ("the caption", oracle.step_caption(1)),
            ("the heading and the first question", f"{oracle.QUESTION_HEADING} {QUESTIONS[0]['text']}"),
        ]
        for what, text in cases:
            self.assertTrue(self.received(text, what).startswith("zh"), what)
        self.session.settle()
        self.session.key("Down")
        self.assertTrue(self.received(QUESTIONS[0]["first"], "the answer").startswith("zh"))
        self.session.settle(fresh=True)  # Orca 48 keeps 下一步's description for a while
        self.session.key("Return")
        step = f"{oracle.step_caption(2)} {QUESTIONS[1]['text']}"
        self.assertTrue(self.received(step, "the next step and its question").startswith("zh"))
        # Every message that carries a text of the program is in Chinese.
        for language, data in self.session.spoken_by_speechd():
            if any(ch >= "\u4e00" for ch in data):
                self.assertTrue(language.startswith("zh"), f"{data!r} came in {language!r}")


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TAVRUNE")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
