# The program in the locales a desktop may run it in: its legacy window names and its layout.
import os
import subprocess
import tempfile
import unittest

import prerequisites

from quizwindow import BOX_TITLE, CLIENT_SIZE, CONTROLS, NEXT, QuizWindow, program_from_argv, step_caption
from xsession import XSession, wait_until

# clang-format off
LOCALES = [
    # locale            built from (source, charmap); None: built into the C library
    ("C",               None),
    ("C.UTF-8",         None),
    ("zh_CN.GB18030",   ("zh_CN", "GB18030")),
    ("zh_CN.GBK",       ("zh_CN", "GBK")),
    ("ar_EG.UTF-8",     ("ar_EG", "UTF-8")),
    ("he_IL.UTF-8",     ("he_IL", "UTF-8")),
]
# clang-format on
# An ICCCM client reads WM_NAME as one of these; the Chinese captions need compound text.
LEGACY_TYPES = ("STRING", "COMPOUND_TEXT")


def is_stop_red(pixel):
    return pixel[0] > 180 and pixel[1] < 90 and pixel[2] < 90


def build_locales(folder):
    """The locales that the C library lacks, compiled into folder (for LOCPATH)."""
    for name, source in LOCALES:
        if source is not None:
            if not os.path.exists(f"/usr/share/i18n/locales/{source[0]}"):
                prerequisites.missing("locales", f"the locale source {source[0]}")
            subprocess.run(["localedef", "-i", source[0], "-f", source[1], os.path.join(folder, name)], check=True,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=120)


class LocaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.TemporaryDirectory(prefix="tavrune-locales-")
        build_locales(cls.locales.name)

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def test_names_and_layout_as_in_the_c_locale(self):
        """Under GB18030 and GBK, WM_NAME was UTF-8 read as GBK; under Arabic and Hebrew the radio
        buttons and the box were mirrored."""
        with XSession() as x:
            reference = None
            for name, _ in LOCALES:
                with self.subTest(locale=name):
                    x.tool("xdotool", "mousemove", "0", "0")  # no control hovered
                    q = QuizWindow(x, PROGRAM, env={"LANG": name, "LOCPATH": self.locales.name}).wait_shown()
                    self.check_name(x, q.window, step_caption(1))
                    # The status bar's desktop font follows the locale's language; the rest may not change.
                    shot = q.settled().crop(0, 0, CLIENT_SIZE[0], CONTROLS["StatusBar1"][1])
                    if reference is None:
                        reference = shot
                    elif shot != reference:
                        shot.save_png(os.path.join(os.environ.get("TMPDIR", "/tmp"), f"tavrune-{name}.png"))
                    self.assertEqual(shot, reference, "the window as in the C locale, left to right")

                    q.click(NEXT)
                    box = x.wait_window(name=f"^{BOX_TITLE}$")
                    self.check_name(x, box, BOX_TITLE)
                    # The stop icon left of the text, as in every left-to-right box.
                    picture = wait_until(lambda: x.grab(x.geometry(box)), what="the box painted")
                    icon = wait_until(lambda: x.grab(x.geometry(box)).bounding_box(is_stop_red),
                                      what="the box's stop icon")
                    self.assertLess(icon[0] + icon[2], picture.width // 2, "the icon in the left half")
                    x.tool("xdotool", "key", "Return")
                    wait_until(lambda: not x.windows(name=f"^{BOX_TITLE}$"), what="the box to close")

                    q.click("r1")
                    q.wait_for(lambda shot: q.checked(shot) == "r1", "the first answer checked")
                    q.click(NEXT)
                    q.wait_caption(2)
                    self.check_name(x, q.window, step_caption(2))
                    q.proc.terminate()
                    x.wait_exit(q.proc)

    def check_name(self, x, window, expected):
        wait_until(lambda: x.legacy_name(window)[1] == expected,
                   what=f"WM_NAME to read {expected!r} (last {x.legacy_name(window)})")
        self.assertIn(x.legacy_name(window)[0], LEGACY_TYPES)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    prerequisites.main()
