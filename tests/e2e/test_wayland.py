# The program on Wayland desktops: natively on headless sway and weston, and on X11 where both are there.
import os
import re
import unittest

import prerequisites
from quizwindow import (BOX_TITLE, CLIENT_SIZE, CLOSE, NEXT, CONTROLS, QuizWindow, is_glyph_teal, program_from_argv,
                        step_caption)
from waylandsession import WaylandSession, wait_until
from xsession import XSession

APP_ID = os.environ["TAVRUNE_APP_ID"]  # set by CMake, which names the program for the desktop
NATIVE = {"DISPLAY": None}  # no X server to prefer


def is_picture_red(pixel):
    return pixel[0] > 150 and pixel[1] < 80 and pixel[2] < 80


def control(shot, client_left, client_top, name):
    left, top, width, height = CONTROLS[name]
    return shot.crop(client_left + left, client_top + top, width, height)


def drawn(shot, left, top):
    """Whether the arrow's teal shows on 下一步 and the picture's red slogan, in the client area at (left, top)."""
    return bool(control(shot, left, top, NEXT).points(is_glyph_teal)) and bool(
        control(shot, left, top, "Image1").points(is_picture_red))


def close(w, app):
    """Sends the compositor's close request, as its close button does, until the program has ended."""
    def ended():
        if app.poll() is None and [v for v in w.views() if v["pid"] == app.pid]:
            w.command(f'[pid={app.pid}] kill')
        return app.poll() is not None

    try:
        wait_until(ended, interval=0.5, what="the program to end on the close request")
    except AssertionError as failure:
        raise AssertionError(f"{failure}; windows: {[v['name'] for v in w.views()]}") from None


def wait_drawn(w, left, top):
    return wait_until(lambda: drawn(w.grab(), left, top), what="the arrow and the picture painted")


class SwayTest(unittest.TestCase):
    def test_native_window(self):
        # sway draws the title bar (server side) unless told to leave it to the program.
        for decoration in ("server", "client"):
            with self.subTest(decoration=decoration), WaylandSession("sway") as w:
                self.check(w, decoration)

    def check(self, w, decoration):
        app = w.launch([PROGRAM], env=NATIVE)
        view = w.wait_view(app_id=APP_ID, name=step_caption(1))
        self.assertEqual(view["shell"], "xdg_shell", "a native Wayland window, not XWayland")
        # sway floats a window whose minimum and maximum sizes agree.
        self.assertEqual(view["type"], "floating_con")
        self.assertEqual((view["window_rect"]["width"], view["window_rect"]["height"]), CLIENT_SIZE)

        if decoration == "client":
            w.command(f'[app_id="{APP_ID}"] border csd')
            # The program now draws its own title bar and border around the same client area.
            view = wait_until(lambda: (lambda v: v if v["window_rect"]["height"] > CLIENT_SIZE[1] else None)(
                w.wait_view(app_id=APP_ID)), what="the program's own title bar")
        if decoration == "client":
            frame = view["window_rect"]
            self.assertGreater(frame["height"] - CLIENT_SIZE[1] - (frame["width"] - CLIENT_SIZE[0]) // 2, 10,
                               "a title bar above the client area")

        # Every control is painted, also after the title bar changed hands. sway may still move
        # the window while it appears, so its place is read anew for each picture.
        def painted():
            found = w.wait_view(app_id=APP_ID)
            frame = found["window_rect"]
            border = (frame["width"] - CLIENT_SIZE[0]) // 2
            left = found["rect"]["x"] + frame["x"] + border
            top = found["rect"]["y"] + frame["y"] + frame["height"] - CLIENT_SIZE[1] - border
            return drawn(w.grab(), left, top)

        wait_until(painted, what="the arrow and the picture painted")

        # sway resizes the window: under Qt 6.4 the window keeps its size inside sway's larger
        # frame; Qt 6.7 and later take sway's size, which the form undoes, and sway's frame
        # follows it back. The keys below reach the program after sway's request, so once the
        # box is up the program has answered it.
        w.command(f'[app_id="{APP_ID}"] resize set 800 600')

        # Keys: 下一步 has the focus, so Return brings up the box and Return takes it down;
        # Down checks the first answer, Tab goes on to 下一步 and Return moves to question 2.
        wait_until(lambda: w.wait_view(app_id=APP_ID)["focused"], what="the window to take the focus")
        w.keys("Return")
        box = w.wait_view(name=BOX_TITLE)
        self.assertEqual(box["app_id"], APP_ID)
        def own_size():
            geometry = w.wait_view(app_id=APP_ID, name=step_caption(1))["geometry"]
            return (geometry["width"], geometry["height"]) == CLIENT_SIZE

        wait_until(own_size, what="the window at its own size after sway's resize (not resizable)")
        w.keys("Return")
        wait_until(lambda: not [v for v in w.views() if v["name"] == BOX_TITLE], what="the box to close")
        wait_until(painted, what="the arrow and the picture painted after sway's resize")
        w.keys("Down", "Tab", "Return")
        w.wait_view(app_id=APP_ID, name=step_caption(2))

        close(w, app)
        self.assertEqual(app.returncode, 0)
        self.assertEqual(w.output(app), ("", ""), "prints nothing")


class WestonTest(unittest.TestCase):
    VIEW = re.compile(r"top-level window '(?P<title>[^']*)' of (?P<app_id>\S+),.*?\n"
                      r"\s*position: \((?P<x1>-?\d+), (?P<y1>-?\d+)\) -> \((?P<x2>-?\d+), (?P<y2>-?\d+)\)\n"
                      r"\s*\[opaque: \((?P<cx1>-?\d+), (?P<cy1>-?\d+)\) -> \((?P<cx2>-?\d+), (?P<cy2>-?\d+)\)\]")

    def test_native_window_with_its_own_title_bar(self):
        with WaylandSession("weston") as w:
            app = w.launch([PROGRAM], env=NATIVE)
            view = wait_until(lambda: self.VIEW.search(w.scene_graph()), what="the program's window in weston")
            self.assertEqual(view["title"], step_caption(1))
            self.assertEqual(view["app_id"], APP_ID)
            surface = (int(view["x2"]) - int(view["x1"]), int(view["y2"]) - int(view["y1"]))
            # The opaque part is the client area; weston draws no title bar, so the program does, above it.
            left, top = int(view["cx1"]), int(view["cy1"])
            self.assertEqual((int(view["cx2"]) - left, int(view["cy2"]) - top), CLIENT_SIZE)
            self.assertGreater(top - int(view["y1"]), 10, "a title bar above the client area")
            self.assertGreater(surface[1], CLIENT_SIZE[1])
            wait_drawn(w, left, top)
            self.assertIsNone(app.poll(), "still running")
            self.assertEqual(w.output(app), ("", ""), "prints nothing")


    def test_maximized_on_request(self):
        # weston grants the request: the client area fills the output below its panel, and every
        # control keeps its place.
        with WaylandSession("weston") as w:
            app = w.launch([PROGRAM, "-maximized"], env=NATIVE)
            view = wait_until(lambda: (lambda v: v if v and int(v["cx2"]) - int(v["cx1"]) > CLIENT_SIZE[0] else None)(
                self.VIEW.search(w.scene_graph())), what="the window maximised")
            self.assertGreater(int(view["cy2"]) - int(view["cy1"]), CLIENT_SIZE[1])
            wait_drawn(w, int(view["cx1"]), int(view["cy1"]))
            self.assertIsNone(app.poll(), "still running")

    def test_iconic_minimises_once_shown(self):
        # Wayland has no way to start minimised: the window is shown, then the compositor is asked.
        with WaylandSession("weston") as w:
            app = w.launch([PROGRAM, "-iconic"], env=dict(NATIVE, TAVRUNE_BENCH_MARK="1"))
            wait_until(lambda: "first-paint" in w.output(app)[1], what="the first frame")
            wait_until(lambda: not self.VIEW.search(w.scene_graph()), what="the window minimised")
            self.assertIsNone(app.poll(), "still running")


class PlatformChoiceTest(unittest.TestCase):
    def test_x11_wins_unless_named(self):
        # clang-format off
        rows = [
            ("both displays",            {},                               "x11"),
            ("Wayland named by the user", {"QT_QPA_PLATFORM": "wayland"},  "wayland"),
        ]
        # clang-format on
        for name, env, expected in rows:
            with self.subTest(start=name), XSession() as x, WaylandSession("sway") as w:
                env = dict(env, WAYLAND_DISPLAY=w.socket)
                if expected == "x11":
                    q = QuizWindow(x, PROGRAM, env=env).wait_shown()
                    self.assertIn('"Tavrune"', x.prop(q.window, "WM_CLASS"))
                    self.assertEqual(w.views(), [], "nothing on the Wayland side")
                    q.click(CLOSE)
                    self.assertEqual(q.wait_exit(), 0)
                else:
                    app = x.launch([PROGRAM], env=env, name="tavrune")
                    w.wait_view(app_id=APP_ID, name=step_caption(1))
                    self.assertEqual(x.windows(pid=app.pid, visible=False), [], "nothing on the X11 side")
                    close(w, app)
                    self.assertEqual(app.returncode, 0)


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    prerequisites.main()
