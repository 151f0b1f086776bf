# Tavrune's main window as seen from outside: where its controls are, how to drive and read them.
import contextlib
import os
import re
import sys

from xsession import DEFAULT_WAIT, wait_until

import oracle

# Client coordinates at scale 1, (left, top, width, height), from the declared layout. Label2, the
# heading, grows with its text; its row reaches the window's right edge.
CLIENT_SIZE = oracle.CLIENT_SIZE
CONTROLS = {name: oracle.client_rect(name) for name in oracle.CONTROLS}
PREVIOUS, NEXT, CLOSE = "BitBtn1", "BitBtn2", "BitBtn3"
ANSWERS = ("r1", "r2")
QUESTIONS = len(oracle.QUESTIONS)
STATUS_PANEL1_WIDTH = oracle.PANELS[0]["right"]  # border included
STATUS_PANEL_GAP = oracle.PANELS[1]["left"] - oracle.PANELS[0]["right"]
BOX_TITLE = oracle.BOX_TITLE
step_caption = oracle.step_caption
STEP_CAPTION_PREFIX = oracle.ORACLE["step_caption_prefix"]


def is_glyph_teal(pixel):
    """The arrows' teal, also under the light tint of a focused button's face."""
    red, green, blue = pixel
    return red <= 40 and green >= 160 and blue >= 160 and abs(green - blue) <= 24


def is_ink(pixel):
    """Text is drawn black; nothing else in the window is this dark."""
    return sum(pixel) < 200


def text_lines(image):
    """The (first, last) row of each line of text in a picture of a label."""
    lines = []
    for y in range(image.height):
        if any(is_ink(image.pixel(x, y)) for x in range(image.width)):
            if lines and lines[-1][1] == y - 1:
                lines[-1] = (lines[-1][0], y)
            else:
                lines.append((y, y))
    return lines


def program_from_argv():
    """The program under test, passed by CTest as the first argument (removed from sys.argv)."""
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-TAVRUNE [unittest options]")
    return os.path.abspath(sys.argv.pop(1))


class QuizWindow:
    """One running copy of the program in an XSession, and its main window."""

    def __init__(self, session, program, args=(), env=None, scale=1, closed_streams=(), limits=None):
        """scale: the layout's scale factor; None takes it from the client width once shown.
        limits: resource limits, as Session.launch takes them."""
        self.x = session
        self.scale = scale
        self.proc = session.launch([program, *args], env=env, name="tavrune", closed_streams=closed_streams,
                                   limits=limits)
        # By its step caption too: under Qt's gtk3 platform theme GTK opens an unmapped window of its own.
        self.window = session.wait_window(pid=self.proc.pid, name=f"^{re.escape(STEP_CAPTION_PREFIX)}", visible=False)

    def wait_shown(self):
        """Waits until the window is mapped with the first step's caption and fully painted."""
        with self.explained():
            wait_until(lambda: self.x.is_viewable(self.window), what="the main window to be mapped")
            self.wait_caption(1)
        self.settled()
        if self.scale is None:
            self.scale = self.client()[2] / CLIENT_SIZE[0]
        return self

    @contextlib.contextmanager
    def explained(self):
        """A wait or a look that fails because the program has ended says how it ended and what it
        printed: a window that vanished mid-test is otherwise a mystery."""
        try:
            yield
        except (AssertionError, RuntimeError) as error:
            status = self.proc.poll()
            if status is None:
                raise
            raise AssertionError(f"the program ended with status {status} (stderr: {self.x.output(self.proc)[1]!r}) "
                                 f"before: {error}") from error

    def settled(self):
        """The client area once two grabs in a row agree and the status bar is painted (never black)."""
        with self.explained():
            return self._settled()

    def _settled(self):
        last = [None]

        def steady():
            try:
                shot = self.grab()
            except ValueError:  # still partly off the screen, as while openbox animates a restore
                return None
            same = shot == last[0] and shot.pixel(2, shot.height - 2) != (0, 0, 0)
            last[0] = shot
            return shot if same else None

        return wait_until(steady, what="the window to finish painting")

    def wait_for(self, condition, what):
        """The first settled picture of the client area for which condition(picture) holds."""
        def holds():
            shot = self.settled()
            return shot if condition(shot) else None

        return wait_until(holds, what=what)

    # -- geometry -----------------------------------------------------------

    def client(self):
        return self.x.geometry(self.window)

    def centred(self, screen_size):
        """Whether the window manager's frame sits in the middle of the screen, to a pixel of the
        window's own scale (at scale 2 a one-pixel frame border is half a unit of the window)."""
        left, top, width, height = self.x.frame(self.window)
        return (abs(left + width / 2 - screen_size[0] / 2) <= self.scale
                and abs(top + height / 2 - screen_size[1] / 2) <= self.scale)

    def rect(self, control):
        return tuple(round(v * self.scale) for v in CONTROLS[control])

    def centre(self, control):
        left, top, width, height = self.rect(control)
        return left + width // 2, top + height // 2

    # -- looking ------------------------------------------------------------

    def caption(self):
        return self.x.title(self.window)

    def wait_caption(self, step, timeout=DEFAULT_WAIT):
        expected = step_caption(step)
        wait_until(lambda: self.caption() == expected, timeout=timeout, what=f"the caption {expected!r}")

    def grab(self, control=None):
        """The client area, or one control's box in it."""
        cx, cy, width, height = self.client()
        if control is None:
            return self.x.grab((cx, cy, width, height))
        left, top, w, h = self.rect(control)
        return self.x.grab((cx + left, cy + top, w, h))

    def part(self, shot, control):
        return shot.crop(*self.rect(control))

    def glyph_shown(self, shot, button):
        """Whether a button shows its arrow's teal, which only an enabled glyph button draws."""
        return bool(self.part(shot, button).points(is_glyph_teal))

    def checked(self, shot):
        """Which answer's round indicator holds the dark dot: "r1", "r2" or None.

        The dot is far darker than the indicator's inside; how dark depends on the desktop's theme
        (a dark grey under GNOME's colours, which Qt takes from GTK from 6.8 on)."""
        dotted = []
        for answer in ANSWERS:
            left, top, _, height = self.rect(answer)
            inner = range(round(height * 0.2), round(height * 0.8))
            lightness = [sum(shot.pixel(left + x, top + y)) for x in inner for y in inner]
            if min(lightness) < max(lightness) / 2:
                dotted.append(answer)
        if len(dotted) > 1:
            raise AssertionError("both answers look checked")
        return dotted[0] if dotted else None

    def answers_shown(self, shot):
        """Whether r1 and r2 draw anything; a hidden button leaves the panel's plain face."""
        return [len(self.part(shot, answer).colours()) > 1 for answer in ANSWERS]

    # -- acting -------------------------------------------------------------

    def click(self, control):
        x, y = self.centre(control)
        if control in ANSWERS:
            x = self.rect(control)[0] + round(8 * self.scale)  # the round indicator, left in the box
        self.x.tool("xdotool", "mousemove", "--window", str(self.window), str(x), str(y), "click", "1")

    def activate(self):
        self.x.tool("xdotool", "windowactivate", "--sync", str(self.window))
        wait_until(lambda: self.x.tool("xdotool", "getwindowfocus").strip() == str(self.window),
                   what="the main window to take the focus")

    def keys(self, *names):
        """Types keys into whatever has the focus (through XTEST, like a real keyboard)."""
        self.x.tool("xdotool", "key", "--delay", "30", *names)

    def wait_exit(self, timeout=DEFAULT_WAIT):
        return self.x.wait_exit(self.proc, timeout)
