# A private headless Wayland compositor (sway or weston) for end-to-end tests.
"""Start a throw-away Wayland desktop, run the program natively in it, look at it, tear it down.

    with WaylandSession("sway") as w:
        app = w.launch([program])              # native Wayland client: no DISPLAY
        view = w.wait_view(app_id=APP_ID)      # the compositor's record of the window
        w.keys("Return")                       # sway only: wtype's virtual keyboard
        shot = w.grab()                        # the whole output as an Image

sway refuses to run as root, so as root both compositors run as `nobody`, in a
folder of the session that it owns; the programs under test and the tools stay
with the caller and reach the compositor by the absolute path of its socket,
with a runtime folder of their own. Nothing outside the session's folder changes.
"""

import glob
import json
import os
import subprocess
import tempfile

from prerequisites import require_programs, require_qt_file
from session import DEFAULT_WAIT, Session, _die_with_parent
from xsession import Image, WaitTimeout, wait_until

__all__ = ["WaylandSession", "WaitTimeout", "wait_until"]

NOBODY = 65534
SCREEN = (1024, 768)

# No key repeat: under load a key of wtype may be held long enough to repeat.
SWAY_CONFIG = """output HEADLESS-1 resolution {width}x{height} position 0 0 bg #404040 solid_color
xwayland disable
focus_follows_mouse no
input * repeat_rate 0
"""


class WaylandSession(Session):
    """A headless sway or weston; attributes once started: tmp, socket (absolute path), env."""

    def __init__(self, compositor, size=SCREEN):
        if compositor not in ("sway", "weston"):
            raise ValueError(compositor)
        super().__init__()
        self.compositor = compositor
        self.size = size
        self.socket = None
        self._ipc = None

    def _start(self):
        if self.compositor == "sway":
            require_programs("sway", "sway", "swaymsg")
            require_programs("grim", "grim")
            require_programs("wtype", "wtype")
        else:
            require_programs("weston", "weston", "weston-debug", "weston-screenshooter")
        # The program itself needs Qt's Wayland platform to run natively.
        require_qt_file("qt6-wayland", "plugins", "platforms/libqwayland-generic.so")
        self.tmp = tempfile.mkdtemp(prefix="tavrune-wl-")
        server = os.path.join(self.tmp, "server")
        server_runtime = os.path.join(server, "runtime")
        client_runtime = os.path.join(self.tmp, "runtime")
        home = os.path.join(self.tmp, "home")
        for folder in (server, server_runtime, client_runtime, home):
            os.mkdir(folder, 0o700)
        demote = None
        if os.getuid() == 0:
            os.chmod(self.tmp, 0o711)  # nobody may pass through to its own folder
            for folder in (server, server_runtime):
                os.chown(folder, NOBODY, NOBODY)
            demote = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]

        clean = {k: v for k, v in os.environ.items()
                 if not (k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_", "WLR_", "SWAY"))
                         or k in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "FONTCONFIG_FILE"))}
        server_env = dict(clean, HOME=server, XDG_RUNTIME_DIR=server_runtime, LANG="C.UTF-8")
        width, height = self.size
        if self.compositor == "sway":
            config = os.path.join(server, "config")
            with open(config, "w", encoding="utf-8") as out:
                out.write(SWAY_CONFIG.format(width=width, height=height))
            if demote:
                os.chown(config, NOBODY, NOBODY)
            server_env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
            argv = ["sway", "--config", config]
            name = "wayland-1"
        else:
            name = "wayland-tavrune"
            argv = ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={width}",
                    f"--height={height}", f"--socket={name}", "--idle-time=0", "--debug"]
        self._spawn(self.compositor, (demote or []) + argv, server_env, cwd=server)
        self.socket = os.path.join(server_runtime, name)

        self.env = dict(clean, HOME=home, XDG_RUNTIME_DIR=client_runtime, WAYLAND_DISPLAY=self.socket,
                        LANG="C.UTF-8")
        if self.compositor == "sway":
            self._ipc = wait_until(lambda: (glob.glob(os.path.join(server_runtime, "sway-ipc.*.sock")) or [None])[0],
                                   what="sway's IPC socket")
            self.env["SWAYSOCK"] = self._ipc
            wait_until(lambda: self.tree() is not None, what="sway to answer")
        else:
            # Once the desktop shell has put up its background, clients get a shell.
            wait_until(lambda: "background for output" in self.scene_graph(), what="weston's desktop shell")

    # -- sway ---------------------------------------------------------------

    def tree(self):
        """sway's layout tree, or None while it does not answer."""
        done = subprocess.run(["swaymsg", "--raw", "-t", "get_tree"], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DEFAULT_WAIT, preexec_fn=_die_with_parent)
        return json.loads(done.stdout) if done.returncode == 0 else None

    def views(self):
        """Every window sway shows, tiled or floating, as its tree node."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.tree() or {})
        return found

    def wait_view(self, timeout=DEFAULT_WAIT, **match):
        """The one view whose fields equal match's, once there is exactly one."""
        def single():
            hits = [v for v in self.views() if all(v.get(k) == value for k, value in match.items())]
            return hits[0] if len(hits) == 1 else None

        return wait_until(single, timeout=timeout, what=f"one view with {match}")

    def command(self, text):
        reply = json.loads(self.tool("swaymsg", "--raw", text))
        if not all(part.get("success") for part in reply):
            raise RuntimeError(f"swaymsg {text}: {reply}")

    def keys(self, *names):
        """Presses and releases each named key (xkb names: Return, Tab, Down...) on a virtual keyboard.

        Each run of wtype brings a new keyboard to the seat and takes it away when done; the
        program must bind it before the first key arrives, and nothing tells when it has, so
        wtype waits a moment first.
        """
        argv = ["wtype", "-s", "200"]
        for name in names:
            argv += ["-k", name]
        self.tool(*argv)

    # -- weston -------------------------------------------------------------

    def scene_graph(self):
        """weston's description of its outputs, layers and views (empty while it does not answer)."""
        done = subprocess.run(["weston-debug", "scene-graph"], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DEFAULT_WAIT, preexec_fn=_die_with_parent)
        return done.stdout.decode("utf-8", errors="replace") if done.returncode == 0 else ""

    # -- pixels -------------------------------------------------------------

    def grab(self, rect=None):
        """A picture of the output, or of rect = (x, y, width, height) on it."""
        if self.compositor == "sway":
            blob = self.tool("grim", "-t", "ppm", "-", binary=True)
        else:
            before = set(glob.glob(os.path.join(self.tmp, "wayland-screenshot-*.png")))
            self.tool("weston-screenshooter")
            (path,) = set(glob.glob(os.path.join(self.tmp, "wayland-screenshot-*.png"))) - before
            blob = self.tool("convert", path, "-depth", "8", "ppm:-", binary=True)
            os.unlink(path)
        screen = Image.from_ppm(blob)
        return screen.crop(*rect) if rect else screen
