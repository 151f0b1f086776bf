# The desktops a user starts the program on, as Qt tells them apart: the environment a session of
# each sets, and the platform theme plugin Qt then loads (which decides, among others, which keys
# press a button).
import glob
import os

# Where Debian's Qt 6 keeps its plugins.
QT_PLUGINS = glob.glob("/usr/lib/*/qt6/plugins")
PLASMA_THEME = "KDEPlasmaPlatformTheme6.so"  # plasma-integration; Debian ships it for Qt 6 from Debian 13


def _plasma_available():
    return any(os.path.exists(os.path.join(d, "platformthemes", PLASMA_THEME)) for d in QT_PLUGINS)


def desktop(name):
    """(environment, theme plugin that must load or None) of "bare", "GNOME" or "KDE"."""
    if name == "bare":
        return {}, None
    if name == "GNOME":
        # Qt picks its gtk3 theme by itself on GNOME (qt6-gtk-platformtheme).
        env = {"XDG_CURRENT_DESKTOP": "GNOME"}
        if "ASAN_OPTIONS" in os.environ:
            # GTK's one-time leaks are told apart from ours by their callers, which the fast
            # unwinder does not reach through GLib (tests/lsan.supp).
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0"
        return env, "libqgtk3.so"
    if name == "KDE":
        if _plasma_available():
            return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "6"}, PLASMA_THEME
        # Plasma 5 (Debian 12) has no Qt 6 theme plugin: Qt uses its own KDE theme.
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}, None
    raise ValueError(f"unknown desktop {name!r}")


def theme_plugins(pid):
    """The file names of the platform theme plugins loaded into a running process."""
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        paths = {line.split()[-1] for line in maps if "/platformthemes/" in line}
    return sorted(os.path.basename(path) for path in paths)
