# Orca, the desktop's own screen reader, on a private desktop, with every utterance captured.
"""A private XSession with its own session and accessibility buses, its own
speech-dispatcher (whose only output module writes to a file) and one Orca
with its own preferences folder and HOME. Orca's debug log goes to a
pseudo-terminal, so that Python writes it line by line and a reader thread
sees each "SPEECH OUTPUT" line as it is spoken.

    with OrcaSession() as orca:
        proc = orca.launch([program])
        orca.wait_said("the caption")      # polls, bounded
        mark = orca.mark()
        orca.key("Return")                 # XTEST, like a keyboard
        orca.wait_said("...", since=mark)

OrcaSession(desktop=env) starts every process of the session with a desktop's
variables (desktops.desktop()); OrcaSession(preferences={...}) starts Orca with
those of its settings changed from its defaults.
"""

import json
import os
import pty
import re
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import DEFAULT_WAIT, XSession, start_buses, wait_until  # noqa: E402

__all__ = ["OrcaSession", "orca_version"]

# Orca 43 writes "SPEECH OUTPUT: 'text'{voice}" (" voice=NAME" before it for a voice other than the default);
# Orca 48 puts a space before the voice.
_SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\{")

# The lines of Orca's debug log that say what it made of each key and accessibility event: whether
# an event came, was dropped as stale or dead, and where Orca then put the focus and active window.
_EVENT_LINE = re.compile(rb"(PROCESS ATSPI_KEY_\w+: '[^']*'|EVENT MANAGER: (Dequeued|Ignoring|Not processing|.* obsoleted by)"
                         rb"|INPUT EVENT MANAGER: Updating|FOCUS MANAGER: (Changing|Clearing)|SCRIPT MANAGER: Deactivating"
                         rb"|AXUtilities: .* (lacks|can be active|cannot be active)|DEFAULT: Event is for active window"
                         rb"|SPEECH OUTPUT: )")

# A speech-dispatcher whose one voice writes each message and its language to a file.
_SPEECHD_CONF = """AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 1
"""
_CAPTURE_CONF = """GenericExecuteSynth "printf '%s\\\\t%s\\\\n' '$LANGUAGE' '$DATA' >> {spoken}"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "zh" "zh" "utf-8"
GenericLanguage "zh-cn" "zh-cn" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "zh" "MALE1" "zh"
"""


def orca_version():
    """The major version of the Orca installed, an int."""
    # "orca 43.1" or "Orca version 48.1, AT-SPI2 version: 2.56.2"
    found = re.search(r"(\d+)\.\d+", subprocess.run(["orca", "--version"], capture_output=True, text=True,
                                                      check=True, timeout=DEFAULT_WAIT).stdout)
    return int(found.group(1))


class OrcaSession(XSession):
    """Attributes once started: everything of XSession, spoken (the utterances so far, in order) and
    version (Orca's major version, an int)."""

    def __init__(self, locale=None, desktop=None, preferences=None):
        """locale, when given (say "zh_CN.UTF-8"), is compiled with localedef for this session alone
        and is the locale of Orca, speech-dispatcher and whatever the session launches; desktop, the
        variables that a desktop's session sets for all of them; preferences, Orca's settings by the
        names of its user-settings.conf ({"enableMouseReview": True})."""
        super().__init__()
        self.locale = locale
        self.desktop = dict(desktop or {})
        self.preferences = dict(preferences or {})
        self.spoken = []
        self.log = []  # every line of Orca's debug log, as bytes
        self._lock = threading.Lock()
        self._reader = None
        self._log_fd = self._log_slave = -1
        self.orca = None
        self.version = None

    def _start(self):
        super()._start()
        self.env.update(self.desktop)
        start_buses(self)
        self.env.update(XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        if self.locale:
            self._compile_locale()
        self._start_speech()
        self._start_orca()

    def _compile_locale(self):
        folder = os.path.join(self.tmp, "locale")
        os.mkdir(folder)
        name, _, charmap = self.locale.partition(".")
        done = subprocess.run(["localedef", "-i", name, "-f", charmap or "UTF-8", os.path.join(folder, self.locale)],
                              capture_output=True, text=True, timeout=DEFAULT_WAIT)
        if not os.path.isdir(os.path.join(folder, self.locale)):
            raise AssertionError(f"localedef could not make {self.locale}: {done.stderr.strip()}")
        self.env.update(LOCPATH=folder, LANG=self.locale, LC_ALL=self.locale)

    def spoken_by_speechd(self):
        """What speech-dispatcher's output module received so far: (language, text) for each message."""
        try:
            with open(os.path.join(self.tmp, "speechd-spoken.txt"), encoding="utf-8") as lines:
                return [tuple(line.rstrip("\n").split("\t", 1)) for line in lines if "\t" in line]
        except FileNotFoundError:
            return []

    def _start_speech(self):
        config = os.path.join(self.tmp, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as out:
            out.write(_SPEECHD_CONF)
        with open(os.path.join(config, "modules", "capture.conf"), "w", encoding="utf-8") as out:
            out.write(_CAPTURE_CONF.format(spoken=os.path.join(self.tmp, "speechd-spoken.txt")))
        # Where Orca's client looks for it; run in the foreground, so that it ends with the session.
        os.mkdir(os.path.join(self.tmp, "speechd-log"))
        folder = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher")
        os.mkdir(folder, 0o700)
        socket = self._speech_socket = os.path.join(folder, "speechd.sock")
        speechd = self.launch(["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method",
                               "unix_socket", "--socket-path", socket, "--config-dir", config,
                               "--log-dir", os.path.join(self.tmp, "speechd-log")], name="speech-dispatcher")

        def listening():
            if speechd.poll() is not None:
                raise AssertionError(f"speech-dispatcher exited: {self.output(speechd)}")
            return os.path.exists(socket)

        wait_until(listening, what="speech-dispatcher")

    def _start_orca(self):
        self.version = orca_version()
        # Orca refuses to start while any other Orca of this user runs (it asks pgrep), and its
        # --replace kills them: neither may touch another desktop's screen reader, so the
        # pgrep that this Orca finds answers "none".
        shims = os.path.join(self.tmp, "bin")
        os.mkdir(shims)
        with open(os.path.join(shims, "pgrep"), "w", encoding="utf-8") as out:
            out.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(shims, "pgrep"), 0o755)
        prefs = os.path.join(self.tmp, "orca-prefs")
        os.mkdir(prefs)
        if self.preferences:
            self._write_preferences(prefs)
        master, slave = pty.openpty()
        tty.setraw(slave)
        # Held open here too, so that the log never reads as ended before Orca has opened it.
        self._log_fd, self._log_slave = master, slave
        self._reader = threading.Thread(target=self._read_log, daemon=True)
        self._reader.start()
        self.orca = self.launch(["orca", "--debug-file", os.ttyname(slave), "--user-prefs", prefs],
                                env={"PATH": shims + os.pathsep + self.env.get("PATH", os.defpath),
                                     "SPEECHD_ADDRESS": f"unix_socket:{self._speech_socket}"}, name="orca")
        # A first start imports much of Python's GNOME stack; a cold machine may take a while.
        # Its first words say that it is on, in its own language.
        started = (lambda said: bool(said)) if self.locale else (lambda said: "Screen reader on." in said)
        self.wait_said(started, what="Orca to start", timeout=3 * DEFAULT_WAIT)

    def _write_preferences(self, folder):
        # Orca 43 and 48 read the same file: the settings in "general", overridden by those of the
        # starting profile; those not named keep Orca's defaults. A file there also tells Orca that
        # this is not its first start.
        profile = {"profile": ["Default", "default"], **self.preferences}
        with open(os.path.join(folder, "user-settings.conf"), "w", encoding="utf-8") as out:
            json.dump({"general": dict(self.preferences), "profiles": {"default": profile},
                       "pronunciations": {}, "keybindings": {}}, out, indent=4)

    def _read_log(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._log_fd, 65536)
            except OSError:  # the last writer is gone
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                self.log.append(line)
                found = _SPOKEN.search(line.decode("utf-8", errors="replace"))
                if found:
                    with self._lock:
                        self.spoken.append(found.group(1))

    def stop(self):
        # For a look at what Orca did: TAVRUNE_ORCA_LOG names a folder to keep each session's debug log in.
        folder = os.environ.get("TAVRUNE_ORCA_LOG")
        if folder and self.log:
            with open(os.path.join(folder, f"orca-{os.getpid()}-{time.time():.0f}.log"), "wb") as out:
                out.write(b"\n".join(self.log))
        super().stop()
        for fd in (self._log_slave, self._log_fd):
            if fd >= 0:
                os.close(fd)
        self._log_fd = self._log_slave = -1

    # -- listening ---------------------------------------------------------

    def mark(self):
        """A position in what was said; what follows it is said(since=mark)."""
        with self._lock:
            return len(self.spoken)

    def log_mark(self):
        """A position in Orca's debug log, for events()."""
        return len(self.log)

    def events(self, since=0, most=80):
        """What Orca made of the keys and events after the log position since (see _EVENT_LINE): the
        last most such lines, shortened, as one string. For a failure's message: it shows whether an
        utterance that did not come was never asked for, or dropped."""
        lines = [line for line in self.log[since:] if _EVENT_LINE.search(line)]
        shown = "\n   ".join(line.decode("utf-8", errors="replace").strip()[:200] for line in lines[-most:])
        return f"{len(lines)} lines of Orca's log, the last {min(most, len(lines))}:\n   {shown}"

    def said(self, since=0):
        with self._lock:
            return list(self.spoken[since:])

    def wait_said(self, condition, since=0, what="an utterance", timeout=DEFAULT_WAIT):
        """Polls until condition(list of utterances since the mark) is true; returns that list."""

        def check():
            if self.orca and self.orca.poll() is not None:
                raise AssertionError(f"Orca exited with {self.orca.returncode}")
            said = self.said(since)
            return said if condition(said) else None

        try:
            return wait_until(check, timeout=timeout, what=what, interval=0.02)
        except AssertionError as failure:
            raise AssertionError(f"{failure}\n Orca said: {self.said(since)}") from None

    def settle(self, quiet=0.2, timeout=DEFAULT_WAIT, fresh=False):
        """Polls until Orca's debug log has been still for quiet seconds: Orca 48 takes focus events
        before the other events queued with them, so that keys pressed while it still works through
        the last ones would be told out of order, as no one typing hears them. With fresh, on Orca 48,
        also until it has dropped the descriptions it generated for the last utterance: it keeps them
        for up to two seconds and says a kept one for a control that takes the focus again."""
        last = [len(self.log), time.monotonic()]
        since = len(self.log)

        def still():
            now = len(self.log)
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= quiet

        def dropped():
            with self._lock:
                lines = self.log[since:]
            return any(b"GENERATOR: Clearing cache." in line for line in lines)

        wait_until(still, timeout=timeout, what="Orca to finish what it was telling", interval=0.02)
        if fresh and self.version >= 48:
            wait_until(dropped, timeout=timeout, what="Orca to drop the descriptions it keeps", interval=0.02)

    def key(self, *keys):
        self.tool("xdotool", "key", "--delay", "0", *keys)

    def point(self, x, y, window=None):
        """The pointer moved to (x, y) of window's client area (of the screen without one), as a mouse moves it."""
        self.tool("xdotool", "mousemove", *(["--window", str(window)] if window else []), str(x), str(y))

    def click(self, window, x, y, hold=0.0):
        """A left click at (x, y) of window's client area: press and release together, as a tap or
        xdotool's own click sends them, or the button held for hold seconds (xdotool's own timing)."""
        held = ["sleep", f"{hold:g}"] if hold else []
        self.tool("xdotool", "mousemove", "--window", str(window), str(x), str(y),
                  "mousedown", "1", *held, "mouseup", "1")
