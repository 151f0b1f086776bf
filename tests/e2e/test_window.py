# The main window as the window manager sees it: placement, size, caption, class, scaling, no resizing.
import os
import unittest

import oracle
from quizwindow import (CLIENT_SIZE, NEXT, STATUS_PANEL_GAP, QuizWindow, is_glyph_teal, is_ink, program_from_argv,
                        step_caption)
from xsession import XSession, wait_until

SCREEN = (1024, 768)
# The status bar on a classic desktop, at twice the scale, with a larger layout (the window's font
# grows with the font resolution), and on a KDE desktop whose font is larger than the classic one.
KDE = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
# clang-format off
STATUS_BAR_DESKTOPS = [
    # desktop                  environment                  kdeglobals font                         device  layout
    ("classic",                {},                          None,                                   1,      1),
    ("twice the scale",        {"QT_SCALE_FACTOR": "2"},    None,                                   2,      1),
    ("a larger layout",        {"QT_FONT_DPI": "144"},      None,                                   1,      1.5),
    ("a larger desktop font",  KDE,                         "DejaVu Serif,14,-1,5,50,0,0,0,0,0",    1,      1),
]
# clang-format on
# The panels' top edge inside the bar; their borders are one pixel of the layout.
STATUS_PANEL_TOP = 2


def scaled(value, layout):
    """A length of the layout at a larger text height, rounded half up as the window rounds it."""
    return int(value * layout + 0.5)
APP_TITLE = "Tavrune"
# The teal inside the 13 x 13 right arrow spans rows 4 to 10 and columns 3 to 10.
ARROW_TEAL_SIZE = (8, 7)


def has_icon(x, window):
    return "Icon (" in x.prop(window, "_NET_WM_ICON")


def is_picture_red(pixel):
    return pixel[0] > 150 and pixel[1] < 80 and pixel[2] < 80


class WindowTest(unittest.TestCase):
    def test_opens_centred_fixed_and_scaled(self):
        unscaled = None
        for scale in (1, 2):
            with self.subTest(scale=scale), XSession(*SCREEN) as x:
                q = QuizWindow(x, PROGRAM, env={"QT_SCALE_FACTOR": str(scale)}, scale=scale).wait_shown()
                width, height = q.client()[2:]
                self.assertEqual((width, height), (CLIENT_SIZE[0] * scale, CLIENT_SIZE[1] * scale))
                self.assertEqual(q.caption(), step_caption(1))
                self.assertIn('WM_CLASS(STRING) = "tavrune", "Tavrune"', x.prop(q.window, "WM_CLASS"))
                self.check_names(x, q.window)

                # Centred on the frame, which the window manager adds just after the window maps.
                wait_until(lambda: q.centred(SCREEN), what=f"the frame centred (client at {q.client()})")
                # The icon follows the first frame.
                wait_until(lambda: has_icon(x, q.window), what="the application icon")

                hints = x.prop(q.window, "WM_NORMAL_HINTS")
                self.assertIn(f"program specified minimum size: {width} by {height}", hints)
                self.assertIn(f"program specified maximum size: {width} by {height}", hints)
                allowed = x.atoms(q.window, "_NET_WM_ALLOWED_ACTIONS")
                self.assertIn("_NET_WM_ACTION_CLOSE", allowed)
                self.assertIn("_NET_WM_ACTION_MINIMIZE", allowed)
                for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_RESIZE"):
                    self.assertNotIn(action, allowed)

                shot = q.settled()
                for panel in ("Panel1", "Panel2"):
                    self.check_lowered_bevel(shot, q.rect(panel), panel)

                # Bitmaps keep their pixel size whatever the scale.
                teal = q.part(shot, NEXT).bounding_box(is_glyph_teal)
                self.assertIsNotNone(teal, "下一步 shows its arrow")
                self.assertEqual(teal[2:], ARROW_TEAL_SIZE)
                red = q.part(shot, "Image1").bounding_box(is_picture_red)
                self.assertIsNotNone(red, "the picture's red slogan")
                if unscaled is None:
                    unscaled = red
                else:
                    self.assertEqual(red, unscaled, "the picture is drawn unscaled from Image1's corner")

    def test_status_bar_shows_its_whole_texts(self):
        """Each panel's text ends inside its border, with room to spare: a cut text runs up to it."""
        classic = None
        for desktop, env, fonts, device, layout in STATUS_BAR_DESKTOPS:
            with self.subTest(desktop=desktop), XSession(*SCREEN) as x:
                if fonts:
                    os.makedirs(os.path.join(x.home, ".config"))
                    with open(os.path.join(x.home, ".config", "kdeglobals"), "w", encoding="utf-8") as out:
                        out.write(f"[General]\nfont={fonts}\n")
                q = QuizWindow(x, PROGRAM, env=env, scale=device * layout).wait_shown()
                shot = q.settled()
                bar_height = device * scaled(oracle.CONTROLS["StatusBar1"]["height"], layout)
                bar = shot.crop(0, shot.height - bar_height, shot.width, bar_height)
                first_right = scaled(oracle.PANELS[0]["right"], layout)
                panels = ((0, device * first_right), (device * (first_right + STATUS_PANEL_GAP), bar.width))
                for number, (left, right) in enumerate(panels, start=1):
                    top, border = device * STATUS_PANEL_TOP, device
                    inside = bar.crop(left + border, top + border, right - left - 2 * border,
                                      bar.height - top - 2 * border)
                    ink = inside.bounding_box(is_ink)
                    self.assertIsNotNone(ink, f"panel {number} shows text")
                    self.assertLess(ink[0] + ink[2], inside.width, f"panel {number}: its text runs into the border")
                if classic is None:
                    classic = bar
                elif fonts:
                    self.assertNotEqual(bar, classic, "the status bar draws the desktop's font")

    def check_names(self, x, window):
        """The title bar shows the step caption; the taskbar and the icon show the application title."""
        caption = step_caption(1)
        for name, expected in (("WM_NAME", caption), ("_NET_WM_NAME", caption), ("WM_ICON_NAME", APP_TITLE),
                               ("_NET_WM_ICON_NAME", APP_TITLE)):
            self.assertRegex(x.prop(window, name), f'^{name}\\([A-Z_0-9]+\\) = "{expected}"$', name)
        # The window manager reads them so too.
        wait_until(lambda: x.prop(window, "_NET_WM_VISIBLE_ICON_NAME").endswith(f'= "{APP_TITLE}"\n'),
                   what="openbox to name the icon")
        self.assertTrue(x.prop(window, "_NET_WM_VISIBLE_NAME").endswith(f'= "{caption}"\n'))

    def check_lowered_bevel(self, shot, rect, name):
        left, top, width, height = rect
        right, bottom = left + width - 1, top + height - 1
        outside = shot.pixel(left - 1, top - 1)
        shadow, light = shot.pixel(left, top), shot.pixel(right, bottom)
        self.assertEqual(len({outside, shadow, light}), 3, f"{name}: a lowered bevel at {rect}")
        self.assertEqual(shot.pixel(left + width // 2, top), shadow, f"{name}: top edge")
        self.assertEqual(shot.pixel(left, top + height // 2), shadow, f"{name}: left edge")
        self.assertEqual(shot.pixel(left + width // 2, bottom), light, f"{name}: bottom edge")
        self.assertEqual(shot.pixel(right, top + height // 2), light, f"{name}: right edge")
        self.assertEqual(shot.pixel(right + 1, bottom + 1), outside, f"{name}: ends at {rect}")

    def test_cannot_be_enlarged(self):
        # Each attempt is first tried on a resizable window (xmessage), so that
        # one that no longer does anything in this desktop cannot pass unnoticed.
        for attempt in (resize_request, title_double_click, maximise_button, alt_right_drag):
            with self.subTest(attempt=attempt.__name__), XSession(*SCREEN) as x:
                x.launch(["xmessage", "-center", "a window that can be resized"])
                control = x.wait_window(name="^xmessage$")
                wait_until(lambda: x.is_viewable(control), what="xmessage to be mapped")
                before = x.geometry(control)[2:]
                self.enlarge(x, control, attempt)
                self.assertNotEqual(x.geometry(control)[2:], before, "the attempt works on a resizable window")

                q = QuizWindow(x, PROGRAM).wait_shown()
                self.enlarge(x, q.window, attempt)
                q.settled()
                self.assertEqual(q.client()[2:], CLIENT_SIZE)
                state = x.atoms(q.window, "_NET_WM_STATE")
                self.assertNotIn("_NET_WM_STATE_MAXIMIZED_VERT", state)
                self.assertNotIn("_NET_WM_STATE_MAXIMIZED_HORZ", state)

    def enlarge(self, x, window, attempt):
        x.tool("xdotool", "windowactivate", "--sync", str(window))
        left, top = x.geometry(window)[:2]
        attempt(x, window, x.frame(window))
        # openbox handles requests in order: once this move shows, the attempt was dealt with.
        x.tool("xdotool", "windowmove", str(window), "40", "30")
        wait_until(lambda: x.geometry(window)[:2] != (left, top), what="the window to move")


def resize_request(x, window, frame):
    x.tool("xdotool", "windowsize", str(window), "800", "600")


def title_double_click(x, window, frame):
    x.tool("xdotool", "mousemove", str(frame[0] + 100), str(frame[1] + 8), "click", "--repeat", "2", "--delay",
           "100", "1")


def maximise_button(x, window, frame):
    x.tool("xdotool", "mousemove", *map(str, x.title_button(window, "maximize")), "click", "1")


def alt_right_drag(x, window, frame):
    # openbox resizes on Alt + right button dragged near a corner; the pauses
    # let it see the press before the pointer moves, as with a hand on the mouse.
    corner_x, corner_y = frame[0] + frame[2] - 8, frame[1] + frame[3] - 8
    x.tool("xdotool", "mousemove", str(corner_x), str(corner_y), "keydown", "alt", "mousedown", "3", "sleep", "0.1",
           "mousemove", str(corner_x + 20), str(corner_y + 20), "sleep", "0.1", "mousemove", str(corner_x + 150),
           str(corner_y + 120), "sleep", "0.1", "mouseup", "3", "keyup", "alt")

if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
