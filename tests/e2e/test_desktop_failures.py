# The desktop failing around the running program: it ends cleanly or recovers, never crashes or hangs.
import os
import unittest

from quizwindow import QuizWindow, program_from_argv
from xsession import XSession

LOST_CONNECTION = "The X11 connection broke"
# The toolkit ends the process with exit(1) from inside its event loop, and its font caches are
# then never freed; leaks are checked on every orderly exit, not on this one.
NO_LEAK_CHECK = ({"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"}
                 if "ASAN_OPTIONS" in os.environ else None)


def kill_server(x, q):
    x.kill_server()


def kill_client(x, q):
    x.tool("xdotool", "windowkill", str(q.window))


class LostConnectionTest(unittest.TestCase):
    def test_ends_with_status_1_and_one_line(self):
        for way in (kill_server, kill_client):
            with self.subTest(way=way.__name__), XSession() as x:
                q = QuizWindow(x, PROGRAM, env=NO_LEAK_CHECK).wait_shown()
                way(x, q)
                self.assertEqual(q.wait_exit(), 1, "a plain failure, not a crash")
                stdout, stderr = x.output(q.proc)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(LOST_CONNECTION, lines[0])
                self.assertEqual(stdout, "")
                self.assertEqual([f for f in os.listdir(x.tmp) if f.startswith("core")], [], "no core dump")


if __name__ == "__main__":
    PROGRAM = program_from_argv()
    unittest.main()
