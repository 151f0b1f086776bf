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


def _unleaked(env):
    """Under the sanitizers, no leak report from a theme plugin's libraries: GTK, Pango and KDE's
    frameworks keep one-time allocations for the life of the process (hundreds on Debian 13),
    none of them ours. The bare runs of the same tests check our code for leaks."""
    if "ASAN_OPTIONS" in os.environ:
        env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"
    return env


def desktop(name):
    """(environment, theme plugin that must load or None) of "bare", "GNOME" or "KDE"."""
    if name == "bare":
        return {}, None
    if name == "GNOME":
        # Qt picks its gtk3 theme by itself on GNOME (qt6-gtk-platformtheme).
        return _unleaked({"XDG_CURRENT_DESKTOP": "GNOME"}), "libqgtk3.so"
    if name == "KDE":
        if _plasma_available():
            return _unleaked({"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "6"}), PLASMA_THEME
        # Plasma 5 (Debian 12) has no Qt 6 theme plugin: Qt uses its own KDE theme.
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}, None
    raise ValueError(f"unknown desktop {name!r}")


def theme_plugins(pid):
    """The file names of the platform theme plugins loaded into a running process."""
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        paths = {line.split()[-1] for line in maps if "/platformthemes/" in line}
    return sorted(os.path.basename(path) for path in paths)
