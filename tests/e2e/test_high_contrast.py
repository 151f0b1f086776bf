# High contrast from the desktop: under each setting that asks for it, the window and the
# missing-answer box show the desktop's high-contrast colours, their texts, every control's edge
# and the focus frame standing out from the face; under ordinary settings nothing changes.
import os
import unittest

import prerequisites

from quizwindow import CLOSE, CONTROLS, NEXT, PREVIOUS, STATUS_PANEL1_WIDTH, QuizWindow, program_from_argv
from xsession import Image, XSession, wait_until

SCREENSHOT_DIR = os.path.join(os.getcwd(), "screenshots")

# GTK 3.24's HighContrast themes: (face, text).
GTK_NORMAL = ((0xFD, 0xFD, 0xFC), (0x27, 0x2C, 0x2E))
GTK_INVERSE = ((0x30, 0x30, 0x30), (0xF3, 0xF3, 0xF1))

# Plasma writes the scheme's colours into kdeglobals: Breeze High Contrast's. A KDE session gets
# Qt's own KDE theme on Debian 12, Plasma's platform theme and the Breeze style where installed.
KDE_HIGH_CONTRAST = """[General]
ColorScheme=BreezeHighContrast

[Colors:Button]
BackgroundNormal=77,77,77
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=52,73,94
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=252,252,252

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
"""
KDE_BUTTON = (77, 77, 77)
KDE_WINDOW = (49, 54, 59)

TEXT_CONTRAST = 7  # WCAG's enhanced level
GREYED_CONTRAST = 4.5  # a greyed caption still reads

# What asks for high contrast, and the window's face, its texts' colour and the box's face that follow.
# A face of None: the toolkit's platform theme passes the colours (Qt 6.8's gtk3 theme), they only
# have to keep the contrast; dark tells which variant.
# clang-format off
ROWS = [
    # name                         xsettings theme        GNOME keyfile                                                     kdeglobals          environment                                            face            text             box face     dark
    ("xsettings HighContrast",         "HighContrast",        None,                                                     None,               {},                                                    GTK_NORMAL[0],  GTK_NORMAL[1],   GTK_NORMAL[0],  False),
    ("xsettings HighContrastInverse",  "HighContrastInverse", None,                                                     None,               {},                                                    GTK_INVERSE[0], GTK_INVERSE[1],  GTK_INVERSE[0], True),
    ("GNOME high-contrast",            None,  "[org/gnome/desktop/a11y/interface]\nhigh-contrast=true\n",               None,               {},                                                    GTK_NORMAL[0],  GTK_NORMAL[1],   GTK_NORMAL[0],  False),
    ("GNOME gtk-theme",                None,  "[org/gnome/desktop/interface]\ngtk-theme='HighContrastInverse'\n",       None,               {},                                                    GTK_INVERSE[0], GTK_INVERSE[1],  GTK_INVERSE[0], True),
    ("kdeglobals BreezeHighContrast",  None,                  None,                                                     KDE_HIGH_CONTRAST,  {},                                                    KDE_BUTTON,     (252, 252, 252), KDE_WINDOW,     True),
    ("KDE session",                    None,                  None,                                                     KDE_HIGH_CONTRAST,  {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}, KDE_BUTTON, (252, 252, 252), KDE_WINDOW, True),
    ("gtk3 theme, HighContrastInverse", "HighContrastInverse", None,                                                    None,               {"QT_QPA_PLATFORMTHEME": "gtk3"},                      None,           None,            None,           True),
    ("gtk3 theme, HighContrast",       "HighContrast",        None,                                                     None,               {"QT_QPA_PLATFORMTHEME": "gtk3"},                      None,           None,            None,           False),
]
# Settings that ask for nothing special: the window is the one without any setting, to the pixel.
ORDINARY = [
    ("xsettings Adwaita",              "Adwaita",             None,                                                     None,               {}),
    ("GNOME, high contrast off",       None,  "[org/gnome/desktop/a11y/interface]\nhigh-contrast=false\n[org/gnome/desktop/interface]\ngtk-theme='Adwaita'\n", None, {}),
    ("kdeglobals BreezeLight",         None,                  None,                                                     "[General]\nColorScheme=BreezeLight\n[Colors:Button]\nBackgroundNormal=252,252,252\nForegroundNormal=35,38,41\n", {}),
]
# clang-format on


def luminance(pixel):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = pixel
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def strongest(image, face):
    """The highest contrast of any pixel of the picture against the face."""
    return max(contrast(pixel, face) for pixel in {tuple(c) for c in image.colours()})


def desktop(x, theme, gnome, kde, env):
    """Gives the session the settings of a row; returns the environment for the program."""
    if env.get("QT_QPA_PLATFORMTHEME") == "gtk3":
        prerequisites.require_qt_file("qt6-gtk-platformtheme", "plugins", "platformthemes/libqgtk3.so")
    if theme:
        prerequisites.require_programs("xsettingsd", "xsettingsd")
        conf = os.path.join(x.tmp, "xsettingsd.conf")
        with open(conf, "w", encoding="utf-8") as out:
            out.write(f'Net/ThemeName "{theme}"\n')
        x._spawn("xsettingsd", ["xsettingsd", "-c", conf], env=x.env)
        wait_until(lambda: _owned(x), what="xsettingsd to own the settings selection")
    extra = dict(env)
    if gnome:
        schema = "/usr/share/glib-2.0/schemas/org.gnome.desktop.a11y.interface.gschema.xml"
        if not os.path.exists(schema):
            prerequisites.missing("gsettings-desktop-schemas", schema)
        folder = os.path.join(x.home, ".config", "glib-2.0", "settings")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "keyfile"), "w", encoding="utf-8") as out:
            out.write(gnome)
        # GNOME's settings are read on GNOME only; the keyfile backend needs no dconf service.
        extra.update(XDG_CURRENT_DESKTOP="GNOME", GSETTINGS_BACKEND="keyfile")
    if kde:
        os.makedirs(os.path.join(x.home, ".config"), exist_ok=True)
        with open(os.path.join(x.home, ".config", "kdeglobals"), "w", encoding="utf-8") as out:
            out.write(kde)
    return extra


def _owned(x):
    """Whether someone owns the XSETTINGS selection of screen 0 (xsettingsd, once it runs)."""
    return "0x0" not in x.tool("python3", "-c", OWNER_PROBE, check=False)


# xprop cannot read a selection's owner; Xlib through ctypes can, as the session helper's other tools do.
OWNER_PROBE = """
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
print(hex(x.XGetSelectionOwner(ctypes.c_void_p(d), x.XInternAtom(ctypes.c_void_p(d), b"_XSETTINGS_S0", 0))))
"""


class HighContrastTest(unittest.TestCase):
    def test_high_contrast_settings(self):
        for name, theme, gnome, kde, env, face, text, box_face, dark in ROWS:
            with self.subTest(name), XSession() as x:
                self.check(x, name, desktop(x, theme, gnome, kde, env), face, text, box_face, dark)

    def check(self, x, name, env, face, text, box_face, dark):
        q = QuizWindow(x, PROGRAM, env=env).wait_shown()
        shot = q.settled()
        seen = shot.pixel(143, 150)  # the form's face, between the picture and the question
        if face is not None:
            self.assertEqual(seen, face, "the window's face is the desktop's")
        self.assertEqual(luminance(seen) < 0.2, dark, f"a {'dark' if dark else 'light'} face: {seen}")
        face = seen
        self.assertEqual(q.part(shot, "Panel1").pixel(40, 140), face, "the question's panel has the same face")

        # Texts: the question, the credit line, the answers, the captions, the status bar.
        for control in ("Label1", "Label3", "r1", "r2", NEXT, CLOSE):
            self.assertGreaterEqual(strongest(q.part(shot, control), face), TEXT_CONTRAST, f"{control}'s text")
        if text is not None:
            self.assertIn(text, {tuple(c) for c in q.part(shot, "Label1").colours()}, "texts in the desktop's colour")
        bar = shot.crop(4, shot.height - 18, STATUS_PANEL1_WIDTH - 8, 14)
        self.assertGreaterEqual(strongest(bar, face), TEXT_CONTRAST, "the status bar's text")
        greyed = strongest(q.part(shot, PREVIOUS).crop(8, 6, 59, 13), face)
        self.assertGreaterEqual(greyed, GREYED_CONTRAST, "the greyed 上一步 still reads")
        self.assertLess(greyed, strongest(q.part(shot, NEXT).crop(8, 6, 59, 13), face), "and reads as greyed")

        # Edges: every button's four sides, both panels' bevels and the radio circles.
        for control, least in ((NEXT, TEXT_CONTRAST), (CLOSE, TEXT_CONTRAST), (PREVIOUS, GREYED_CONTRAST),
                               ("Panel1", TEXT_CONTRAST), ("Panel2", TEXT_CONTRAST)):
            part = q.part(shot, control)
            w, h = part.width, part.height
            for side, (px, py) in (("top", (w // 2, 0)), ("bottom", (w // 2, h - 1)), ("left", (0, h // 2)),
                                   ("right", (w - 1, h // 2))):
                self.assertGreaterEqual(contrast(part.pixel(px, py), face), least, f"{control}'s {side} edge")
        for answer in ("r1", "r2"):
            _, _, _, h = q.rect(answer)
            circle = q.part(shot, answer).crop(0, 0, h, h)
            self.assertGreaterEqual(strongest(circle, face), TEXT_CONTRAST, f"{answer}'s circle")
            self.assertTrue(self.whole_circle(circle, face), f"{answer}'s circle is whole, not cut by its edge")

        # The focus, on 下一步 from the start: its frame inside the edge.
        part = q.part(shot, NEXT)
        self.assertGreaterEqual(contrast(part.pixel(part.width // 2, 4), face), TEXT_CONTRAST, "下一步's focus frame")

        # The box, 下一步 pressed with no answer.
        q.activate()
        q.keys("Return")
        box = x.wait_window(name="^提示$")
        box_shot = wait_until(lambda: self.drawn(x, box), what="the box drawn")
        seen_box = box_shot.pixel(2, 2)
        if box_face is not None:
            self.assertEqual(seen_box, box_face, "the box's face is the desktop's window colour")
        self.assertGreaterEqual(strongest(box_shot, seen_box), TEXT_CONTRAST, "the box's text")
        lines = [y for y in range(box_shot.height) if self.long_run(box_shot, y, seen_box)]
        # Lines apart from each other: a focus frame under the edge would merge with it.
        apart = [y for y in lines if y - 1 not in lines]
        self.assertGreaterEqual(len(apart), 4, f"the OK button's outline, top and bottom, and its focus frame: {lines}")
        q.keys("Return")
        wait_until(lambda: not x.windows(name="^提示$"), what="the box to close")

        # An answer checked with the keyboard: its dot, and the focus frame around it.
        q.keys("Down")
        shot = q.wait_for(lambda s: self.dotted(q, s, "r1", face), "the first answer checked")
        self.assertFalse(self.dotted(q, shot, "r2", face), "only one answer is checked")
        ring = q.part(shot, "r1").crop(q.rect("r1")[3], 0, 40, q.rect("r1")[3])
        self.assertTrue(any(self.long_run(ring, y, face, 20) for y in range(ring.height)), "r1's focus frame")
        if name.startswith("xsettings HighContrast"):
            os.makedirs(SCREENSHOT_DIR, exist_ok=True)
            suffix = "-inverse" if dark else ""
            shot.save_png(os.path.join(SCREENSHOT_DIR, f"high-contrast{suffix}.png"))
            box_shot.save_png(os.path.join(SCREENSHOT_DIR, f"high-contrast{suffix}-box.png"))

    @staticmethod
    def drawn(x, box):
        shot = x.grab(x.geometry(box))
        return shot if len(shot.colours()) > 4 else None

    @staticmethod
    def long_run(image, y, face, length=40):
        """Whether row y holds a run of length pixels that stand out from the face."""
        run = 0
        for px in range(image.width):
            run = run + 1 if contrast(image.pixel(px, y), face) >= TEXT_CONTRAST else 0
            if run >= length:
                return True
        return False

    @staticmethod
    def whole_circle(image, face):
        """Whether the circle's lowest row is a short arc, as a circle's is, not a cut across it."""
        widths = []
        for y in range(image.height):
            xs = [px for px in range(image.width) if contrast(image.pixel(px, y), face) >= 1.5]
            if xs:
                widths.append(xs[-1] - xs[0] + 1)
        return bool(widths) and widths[-1] <= 0.6 * max(widths)

    @staticmethod
    def dotted(q, shot, answer, face):
        h = q.rect(answer)[3]
        return contrast(q.part(shot, answer).pixel(h // 2 - 1, h // 2), face) >= TEXT_CONTRAST

    @staticmethod
    def active_window(x, env):
        """The window once active: a platform theme may give inactive windows other colours."""
        q = QuizWindow(x, PROGRAM, env=env).wait_shown()
        q.activate()
        return q.settled()

    def test_ordinary_settings_change_nothing(self):
        for name, theme, gnome, kde, env in ORDINARY:
            with self.subTest(name):
                with XSession() as x:
                    extra = desktop(x, theme, gnome, kde, env)
                    shot = self.active_window(x, extra)
                # The same desktop without the setting.
                with XSession() as x:
                    same_desktop = dict(env, **{k: v for k, v in extra.items() if k == "XDG_CURRENT_DESKTOP"})
                    plain = self.active_window(x, same_desktop)
                if "XDG_CURRENT_DESKTOP" in extra:
                    # On GNOME Qt 6.8 fills the radio circles in one of two shades from run to run,
                    # with or without the setting (the same with the program before high contrast).
                    shot, plain = (self.without_circles(q) for q in (shot, plain))
                self.assertTrue(shot == plain, f"{name}: the window is the ordinary one to the pixel")

    @staticmethod
    def without_circles(shot):
        data = bytearray(shot.data)
        for answer in ("r1", "r2"):
            left, top, _, side = CONTROLS[answer]  # at scale 1
            for y in range(top, top + side):
                data[(y * shot.width + left) * 3:(y * shot.width + left + side) * 3] = bytes(side * 3)
        return Image(shot.width, shot.height, bytes(data))


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    prerequisites.main()
