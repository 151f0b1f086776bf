# Runs a test program on its own X display as a desktop's session would start it (GNOME, KDE), with
# its platform theme: the in-process keyboard tests then meet the keys that theme gives buttons.
# Usage: on_desktop.py DESKTOP PROGRAM [ARGUMENTS]; exits with the program's status.
import subprocess
import sys

from desktops import desktop
from prerequisites import SKIPPED, Missing
from xsession import XSession


def main():
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} bare|GNOME|KDE PROGRAM [ARGUMENTS]")
    try:
        env, _ = desktop(sys.argv[1])
    except Missing as skip:
        print(f"skipped: {skip}")
        return SKIPPED
    with XSession(window_manager=False) as x:
        child_env = dict(x.env, QT_QPA_PLATFORM="xcb", **env)
        return subprocess.run(sys.argv[2:], env=child_env, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
