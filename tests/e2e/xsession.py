# A private X session (Xvfb + openbox) for end-to-end tests, with bounded waits and screen grabs.
"""Start a throw-away X desktop, run programs in it, look at it, and tear it all down.

    from xsession import XSession, wait_until

    with XSession() as x:                      # own Xvfb, own openbox, own HOME
        app = x.launch(["/path/to/program"])   # a subprocess.Popen, killed on exit
        win = x.wait_window(pid=app.pid)       # X id of the program's client window
        x.tool("xdotool", "key", "Return")     # run an X client; returns its stdout
        shot = x.grab()                        # the whole screen as an Image

Everything is bounded: wait_until polls until a deadline and raises WaitTimeout.
Every process started here dies with the session, and also when the Python
process dies (parent-death signal), so a killed test leaves nothing behind.
"""

import contextlib
import ctypes
import os
import select
import signal
import struct
import subprocess
import tempfile
import time
import zlib

from session import DEFAULT_WAIT, Session, _die_with_parent

__all__ = ["XSession", "Image", "WaitTimeout", "wait_until", "start_buses", "start_session_bus", "start_accessibility_bus",
           "DEFAULT_WAIT"]


class WaitTimeout(AssertionError):
    """A condition did not come true before its deadline."""


def wait_until(condition, timeout=DEFAULT_WAIT, what="condition", interval=0.05):
    """Polls condition() until it returns something truthy and returns that value.

    Raises WaitTimeout naming `what` and the last value seen once `timeout`
    seconds have passed. Exceptions of condition() propagate.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what} (last: {value!r})")
        time.sleep(interval)


class Image:
    """An RGB picture: width, height and a bytes object of 3 bytes a pixel, rows top down."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width, self.height, self.data = width, height, bytes(data)

    @classmethod
    def from_ppm(cls, blob):
        """Parses a binary PPM (P6, maxval 255)."""
        fields, pos = [], 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        pos += 1  # the single whitespace after maxval
        return cls(width, height, blob[pos:pos + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise ValueError(f"crop {width}x{height}+{x}+{y} leaves the {self.width}x{self.height} image")
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Image(width, height, b"".join(rows))

    def points(self, match):
        """Every (x, y) whose (r, g, b) makes match() true."""
        return [(x, y) for y in range(self.height) for x in range(self.width) if match(self.pixel(x, y))]

    def bounding_box(self, match):
        """(left, top, width, height) of the pixels that match, or None."""
        found = self.points(match)
        if not found:
            return None
        xs = [p[0] for p in found]
        ys = [p[1] for p in found]
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def colours(self):
        return {self.data[i:i + 3] for i in range(0, len(self.data), 3)}

    def save_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        stride = self.width * 3
        raw = b"".join(b"\0" + self.data[r * stride:(r + 1) * stride] for r in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                      + chunk(b"IEND", b""))

    def __eq__(self, other):
        return isinstance(other, Image) and (self.width, self.height, self.data) == (other.width, other.height,
                                                                                      other.data)

    def __repr__(self):
        return f"<Image {self.width}x{self.height}>"


class XSession(Session):
    """Xvfb on a free display, optionally openbox on it, and a private HOME and XDG_RUNTIME_DIR.

    Attributes once started: display (":N"), tmp (private folder), home, env
    (the environment that launch() and tool() give their children).
    """

    def __init__(self, width=1024, height=768, window_manager=True, depth=24):
        super().__init__()
        self.size = (width, height)
        self.depth = depth
        self.window_manager = window_manager
        self.display = None
        self.home = None

    def _start(self):
        self.tmp = tempfile.mkdtemp(prefix="tavrune-e2e-")
        self.home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.home, 0o700)
        os.mkdir(runtime, 0o700)

        read_end, write_end = os.pipe()
        try:
            width, height = self.size
            self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x{self.depth}",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), env=dict(os.environ))
            os.close(write_end)
            write_end = -1
            number = self._read_display_number(read_end)
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = f":{number}"

        env = {k: v for k, v in os.environ.items()
               if not (k.startswith(("QT_", "XDG_", "DBUS_", "GTK_", "GDK_", "LC_"))
                       or k in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "FONTCONFIG_FILE",
                                "LANGUAGE"))}
        # The C locale unless a test asks for another: the toolkit's texts follow it.
        env.update(DISPLAY=self.display, HOME=self.home, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8")
        self.env = env

        if self.window_manager:
            self._spawn("openbox", ["openbox"], env=env)
            # openbox is managing once it has published its check window.
            wait_until(lambda: "window id #" in self._quiet(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                       what="openbox to manage the screen")
            # The first synthetic key switches the server to the XTEST keyboard's keymap, and
            # openbox renews its key grabs on that notice: a shortcut typed meanwhile is lost.
            # One harmless key now gets that over with before any test types.
            self.tool("xdotool", "key", "shift")

    def _read_display_number(self, fd):
        deadline = time.monotonic() + DEFAULT_WAIT
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self._children[0][1].poll() is not None:
                raise WaitTimeout("Xvfb did not report a display number")
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                piece = os.read(fd, 64)
                if not piece:
                    raise WaitTimeout("Xvfb closed its display pipe without a number")
                text += piece
        return int(text.strip())

    def kill_server(self):
        """Kills the X server at once (SIGKILL), as a crash or a forced logout would."""
        name, proc = self._children[0]
        assert name == "Xvfb"
        proc.kill()
        proc.wait(timeout=DEFAULT_WAIT)

    # -- programs ---------------------------------------------------------

    @staticmethod
    def wait_exit(proc, timeout=DEFAULT_WAIT):
        """The exit status of proc once it ends (negative: killed by that signal)."""
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"process {proc.pid} still running after {timeout:g} s") from None

    @contextlib.contextmanager
    def xlib(self):
        """(libX11, a connection of its own to the display), closed afterwards; the caller declares the
        argument types of the further calls it makes."""
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        connection = xlib.XOpenDisplay(self.display.encode())
        if not connection:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            yield xlib, connection
        finally:
            xlib.XCloseDisplay(connection)

    def destroy_window(self, window):
        """Destroys a window from a client of its own, as a hostile or buggy program would."""
        with self.xlib() as (xlib, connection):
            xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            xlib.XDestroyWindow(connection, window)
            xlib.XSync(connection, 0)

    def selection_owner(self, selection):
        """The window that owns an X selection (such as _XSETTINGS_S0), or 0."""
        with self.xlib() as (xlib, connection):
            xlib.XInternAtom.restype = ctypes.c_ulong
            xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            xlib.XGetSelectionOwner.restype = ctypes.c_ulong
            xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            return xlib.XGetSelectionOwner(connection, xlib.XInternAtom(connection, selection.encode(), 0))

    def set_resolution(self, width, height):
        """Switches the screen to a new size through RandR, as a display settings tool does."""
        mode = f"{width}x{height}"
        if mode not in self.tool("xrandr", "-q"):
            self.tool("xrandr", "--newmode", mode, "0", str(width), "0", "0", "0", str(height), "0", "0", "0")
            self.tool("xrandr", "--addmode", "screen", mode)
        self.tool("xrandr", "--output", "screen", "--mode", mode)

    def legacy_name(self, window):
        """WM_NAME as an ICCCM client reads it: (its type, its text decoded by Xlib into UTF-8)."""
        libc = ctypes.CDLL(None)
        libc.setlocale.restype = ctypes.c_char_p
        libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]
        # Xlib decodes compound text through the converters of this process's locale.
        libc.setlocale(0, b"C.UTF-8")  # LC_CTYPE

        class TextProperty(ctypes.Structure):
            _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("nitems", ctypes.c_ulong)]

        with self.xlib() as (xlib, connection):
            xlib.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(TextProperty)]
            xlib.XGetAtomName.restype = ctypes.c_void_p
            xlib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            xlib.Xutf8TextPropertyToTextList.argtypes = [ctypes.c_void_p, ctypes.POINTER(TextProperty),
                                                         ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                                         ctypes.POINTER(ctypes.c_int)]
            xlib.XFreeStringList.argtypes = [ctypes.POINTER(ctypes.c_char_p)]
            xlib.XFree.argtypes = [ctypes.c_void_p]
            prop = TextProperty()
            if not xlib.XGetWMName(connection, window, ctypes.byref(prop)):
                return None, None
            name = xlib.XGetAtomName(connection, prop.encoding)
            kind = ctypes.string_at(name).decode()
            xlib.XFree(name)
            texts, count = ctypes.POINTER(ctypes.c_char_p)(), ctypes.c_int()
            status = xlib.Xutf8TextPropertyToTextList(connection, ctypes.byref(prop), ctypes.byref(texts),
                                                      ctypes.byref(count))
            xlib.XFree(prop.value)
            if status != 0 or count.value < 1:  # Success, every character converted
                return kind, None
            text = texts[0].decode("utf-8", errors="replace")
            xlib.XFreeStringList(texts)
            return kind, text

    def _quiet(self, argv):
        return self.tool(*argv, check=False)

    # -- looking at windows -----------------------------------------------

    def windows(self, pid=None, name=None, cls=None, visible=True):
        """X ids of windows matching all given criteria (name and cls are regular expressions).

        visible=False also finds unmapped windows, such as those of a minimised program.
        """
        args = ["xdotool", "search", "--all"] + (["--onlyvisible"] if visible else [])
        if pid is not None:
            args += ["--pid", str(pid)]
        if name is not None:
            args += ["--name", name]
        if cls is not None:
            args += ["--class", cls]
        if pid is None and name is None and cls is None:
            args += ["--name", ""]
        return [int(w) for w in self._quiet(args).split()]

    def wait_window(self, timeout=DEFAULT_WAIT, **criteria):
        """The one mapped window matching windows(**criteria), once there is exactly one."""
        def single():
            found = self.windows(**criteria)
            return found[0] if len(found) == 1 else None

        return wait_until(single, timeout=timeout, what=f"one window with {criteria}")

    def geometry(self, window):
        """(x, y, width, height) of a window's client area in root coordinates."""
        info = self.tool("xwininfo", "-id", str(window))
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def frame(self, window):
        """(x, y, width, height) of the window manager's frame around a client window."""
        left, top, width, height = self.geometry(window)
        extents = self.cardinals(window, "_NET_FRAME_EXTENTS")
        if len(extents) != 4:
            raise AssertionError(f"window {window} has no frame extents")
        frame_left, frame_right, frame_top, frame_bottom = extents
        return (left - frame_left, top - frame_top, width + frame_left + frame_right,
                height + frame_top + frame_bottom)

    def title_button(self, window, button):
        """Root coordinates of "iconify", "maximize" or "close" in openbox's default title bar."""
        from_right = {"iconify": 44, "maximize": 28, "close": 11}[button]
        left, top, width, _ = self.frame(window)
        title_height = self.cardinals(window, "_NET_FRAME_EXTENTS")[2]
        return left + width - from_right, top + title_height // 2

    def is_viewable(self, window):
        return "Map State: IsViewable" in self._quiet(["xwininfo", "-id", str(window)])

    def title(self, window, check=True):
        """A window's name; with check=False, an empty one for a window that is gone."""
        return self.tool("xdotool", "getwindowname", str(window), check=check).rstrip("\n")

    def prop(self, window, name):
        """The text xprop prints for one property (empty when the window or property is missing)."""
        target = ["-root"] if window is None else ["-id", str(window)]
        return self._quiet(["xprop", *target, name])

    def atoms(self, window, name):
        """The atoms of an ATOM-list property, as a list of names."""
        text = self.prop(window, name)
        _, sep, values = text.partition("=")
        return [v.strip() for v in values.split(",") if v.strip()] if sep else []

    def cardinals(self, window, name):
        _, sep, values = self.prop(window, name).partition("=")
        return [int(v) for v in values.replace(",", " ").split()] if sep else []

    def grab(self, rect=None):
        """A picture of the screen, or of rect = (x, y, width, height) in root coordinates."""
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=DEFAULT_WAIT,
                              preexec_fn=_die_with_parent).stdout
        screen = Image.from_ppm(blob)
        return screen.crop(*rect) if rect else screen


# A session bus that lets a test listen in, as a screen reader does.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_buses(x):
    """A session bus and the accessibility bus on it, both inside the session's folder."""
    start_session_bus(x)
    start_accessibility_bus(x)


def start_session_bus(x):
    """A session bus of the session's own, inside its folder; launch() and tool() use it from then on.
    Returns the bus daemon's Popen."""
    bus_dir = os.path.join(x.tmp, "bus")
    os.mkdir(bus_dir, 0o700)
    config = os.path.join(bus_dir, "session.conf")
    with open(config, "w", encoding="utf-8") as out:
        out.write(SESSION_BUS_CONFIG.format(folder=bus_dir))
    daemon = x.launch(["dbus-daemon", "--config-file", config, "--nofork", "--print-address"], name="dbus-daemon")

    def address():
        if daemon.poll() is not None:
            raise AssertionError(f"dbus-daemon exited: {x.output(daemon)[1]}")
        return x.output(daemon)[0].strip()

    x.env["DBUS_SESSION_BUS_ADDRESS"] = wait_until(address, what="the session bus address")
    x.env["GSETTINGS_BACKEND"] = "memory"
    return daemon


def start_accessibility_bus(x):
    """The accessibility bus, found through the session bus as on a desktop, with accessibility on.
    Returns the launcher's Popen; the bus daemon is its child."""
    x.env.pop("AT_SPI_BUS_ADDRESS", None)  # found through the session bus, as on a desktop
    launcher = x.launch(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"], name="a11y-bus")

    def a11y_address():
        if launcher.poll() is not None:
            raise AssertionError(f"at-spi-bus-launcher exited: {x.output(launcher)[1]}")
        reply = x.tool("dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                       "org.a11y.Bus.GetAddress", check=False)
        return reply.strip().startswith("unix:")

    wait_until(a11y_address, what="the accessibility bus")
    return launcher


def _exit_on_sigterm(signum, frame):
    raise SystemExit(128 + signum)


# A test stopped with SIGTERM still runs its cleanups.
if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
    signal.signal(signal.SIGTERM, _exit_on_sigterm)
