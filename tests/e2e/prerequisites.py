# What a test needs that not every machine has, and the one policy for when it is missing.
"""Under CI (the variable CI set) a missing package is a failure that names it: a CI machine
installs every one (scripts/install-deps test). Elsewhere the test, or the part of it, that
needs the package is skipped with the package's name, and a test file whose every case was
skipped exits with SKIPPED, which CTest reports as a skip (SKIP_RETURN_CODE).

    from prerequisites import require_programs, require_qt_file, main
    require_programs("sway", "sway", "swaymsg")     # in a test, a setUp or a session's start
    main()                                          # in place of unittest.main()

As a program it checks before a whole test runs, then runs it:
    prerequisites.py [--program PACKAGE:NAME]... [--qt-file PACKAGE:PATH]... -- COMMAND...
"""

import argparse
import os
import shutil
import sys
import unittest

SKIPPED = 77


class Missing(unittest.SkipTest):
    """A package that is not installed; a skip outside CI."""


def missing(package, what):
    """Fails under CI, otherwise skips, naming the package and what of it is missing."""
    text = f"needs the package {package} ({what} is missing; scripts/install-deps test installs it)"
    if os.environ.get("CI"):
        raise AssertionError(f"{text}; under CI every test prerequisite must be installed")
    raise Missing(text)


def require_programs(package, *programs):
    for program in programs:
        if not shutil.which(program):
            missing(package, f"the program {program}")


def qt_path(kind, relative):
    """A file of the Qt that the program was built with: kind is "plugins" or "translations"."""
    folder = os.environ.get(f"TAVRUNE_QT_{kind.upper()}")
    if not folder:
        sys.exit(f"TAVRUNE_QT_{kind.upper()} is not set; run the tests through ctest, which names Qt's folders")
    return os.path.join(folder, relative)


def require_qt_file(package, kind, relative):
    path = qt_path(kind, relative)
    if not os.path.exists(path):
        missing(package, path)


class _Result(unittest.TextTestResult):
    """Counts the cases and subtests that passed, so that a file that only skipped can say so."""

    passed = 0

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += 1

    def addSubTest(self, test, subtest, outcome):
        super().addSubTest(test, subtest, outcome)
        if outcome is None:
            self.passed += 1


def main(**options):
    """unittest.main, except that a file in which nothing passed, only skipped, ends with SKIPPED."""
    runner = unittest.TextTestRunner(resultclass=_Result, verbosity=options.pop("verbosity", 1),
                                     warnings=options.pop("warnings", None))
    result = unittest.main(exit=False, testRunner=runner, **options).result
    for reason in dict.fromkeys(reason for _, reason in result.skipped):
        print(f"skipped: {reason}", file=sys.stderr)
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if result.skipped and not result.passed else 0)


def _run():
    parser = argparse.ArgumentParser(usage=__doc__.split("As a program", 1)[1])
    parser.add_argument("--program", action="append", default=[], metavar="PACKAGE:NAME")
    parser.add_argument("--qt-file", action="append", default=[], metavar="PACKAGE:KIND/PATH")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command to run")
    try:
        for pair in options.program:
            package, program = pair.split(":", 1)
            require_programs(package, program)
        for pair in options.qt_file:
            package, path = pair.split(":", 1)
            kind, relative = path.split("/", 1)
            require_qt_file(package, kind, relative)
    except Missing as skip:
        print(f"skipped: {skip}")
        sys.exit(SKIPPED)
    except AssertionError as failure:
        sys.exit(f"failed: {failure}")
    os.execvp(command[0], command)


if __name__ == "__main__":
    _run()
