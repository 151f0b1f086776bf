# The desktops a user starts the program on, as Qt tells them apart: the environment a session of
# each sets, and the platform theme plugin Qt then loads (which decides, among others, which keys
# press a button).
import os

from prerequisites import missing, qt_path, require_qt_file

GTK_THEME = "libqgtk3.so"  # qt6-gtk-platformtheme
PLASMA_THEME = "KDEPlasmaPlatformTheme6.so"  # plasma-integration, for Qt 6 from Debian 13 on


def _debian_12():
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            return 'VERSION_ID="12"' in release.read()
    except OSError:
        return False


def _unleaked(env):
    """Under the sanitizers, no leak report from a theme plugin's libraries: GTK, Pango and KDE's
    frameworks keep one-time allocations for the life of the process (hundreds on Debian 13),
    none of them ours. The bare runs of the same tests check our code for leaks."""
    if "ASAN_OPTIONS" in os.environ:
        env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"
    return env


def desktop(name):
    """(environment, theme plugin that must load or None) of "bare", "GNOME" or "KDE"; a theme
    package that is missing is a skip, or a failure under CI (prerequisites.py)."""
    if name == "bare":
        return {}, None
    if name == "GNOME":
        # Qt picks its gtk3 theme by itself on GNOME (qt6-gtk-platformtheme).
        require_qt_file("qt6-gtk-platformtheme", "plugins", f"platformthemes/{GTK_THEME}")
        return _unleaked({"XDG_CURRENT_DESKTOP": "GNOME"}), GTK_THEME
    if name == "KDE":
        if _debian_12():
            # Plasma 5 has no Qt 6 theme plugin: Qt uses its own KDE theme.
            return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}, None
        plugin = qt_path("plugins", f"platformthemes/{PLASMA_THEME}")
        if not os.path.exists(plugin):
            missing("plasma-integration", plugin)
        return _unleaked({"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "6"}), PLASMA_THEME
    raise ValueError(f"unknown desktop {name!r}")


def theme_plugins(pid):
    """The file names of the platform theme plugins loaded into a running process."""
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        paths = {line.split()[-1] for line in maps if "/platformthemes/" in line}
    return sorted(os.path.basename(path) for path in paths)
