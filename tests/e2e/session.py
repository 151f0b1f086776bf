# What the private desktops of the end-to-end tests share: the processes they start and the tools they run.
"""A Session owns a folder (tmp), an environment (env) and every process it starts.

Each child runs in a process group of its own, so that ending it also ends what it started,
and gets a parent-death signal, so that a killed test leaves nothing behind. A subclass
starts its servers in _start() with _spawn(); stop() ends the children, newest first, and
removes tmp.
"""

import ctypes
import os
import resource
import shutil
import signal
import subprocess

# Seconds a single wait may take; generous because sanitizer builds start slowly.
DEFAULT_WAIT = 20.0

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # Runs in the child between fork and exec.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    os.setsid()


def _child_setup(closed_streams, limits):
    def run():
        _die_with_parent()
        for stream in closed_streams:
            os.close(stream)
        for which, limit in limits.items():
            resource.setrlimit(which, limit if isinstance(limit, tuple) else (limit, limit))
    return run


def _end(proc, grace=5.0):
    if proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait(timeout=grace)


class Session:
    def __init__(self):
        self.tmp = None
        self.env = None
        self._children = []  # (name, Popen), stopped in reverse order

    # -- lifetime ---------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        raise NotImplementedError

    def stop(self):
        """Ends every process of the session (the newest first) and removes tmp."""
        while self._children:
            _, proc = self._children.pop()
            _end(proc)
        if self.tmp:
            # A test may have taken write permission away from a folder.
            for root, dirs, _ in os.walk(self.tmp):
                for d in dirs:
                    try:
                        os.chmod(os.path.join(root, d), 0o700)
                    except OSError:
                        pass
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def _spawn(self, name, argv, env, pass_fds=(), stdout=None, stderr=None, cwd=None, preexec_fn=_die_with_parent):
        log = None
        if stdout is None or stderr is None:
            log = open(os.devnull, "wb")
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout or log,
                                stderr=stderr or log, pass_fds=pass_fds, cwd=cwd, preexec_fn=preexec_fn)
        if log:
            log.close()
        self._children.append((name, proc))
        return proc

    # -- programs ---------------------------------------------------------

    def launch(self, argv, env=None, name=None, closed_streams=(), address_space=None, limits=None):
        """Starts a program in the session, in the folder tmp; its stdout and stderr go to files.

        env: variables to add to (or, with value None, remove from) self.env.
        closed_streams: file descriptors among 0, 1 and 2 that it starts with closed.
        address_space: a limit in bytes on its address space (ulimit -v).
        limits: other resource limits, {resource.RLIMIT_...: value, or (soft, hard)}, as ulimit sets them.
        Returns the Popen; read its output with output(proc).
        """
        child_env = dict(self.env)
        for key, value in (env or {}).items():
            if value is None:
                child_env.pop(key, None)
            else:
                child_env[key] = value
        name = name or os.path.basename(argv[0])
        all_limits = dict(limits or {})
        if address_space is not None:
            all_limits[resource.RLIMIT_AS] = address_space
        stem = os.path.join(self.tmp, f"{name}-{len(self._children)}")
        with open(stem + ".out", "wb") as out, open(stem + ".err", "wb") as err:
            proc = self._spawn(name, argv, env=child_env, stdout=out, stderr=err, cwd=self.tmp,
                               preexec_fn=_child_setup(closed_streams, all_limits))
        proc.log_stem = stem
        return proc

    def ended_services(self):
        """The session's own processes (its servers, window manager, buses) that have ended, each with its
        exit status: a failure's message says so when the desktop itself went away under the program."""
        return [f"{name} (status {proc.returncode})" for name, proc in self._children
                if not hasattr(proc, "log_stem") and proc.poll() is not None]

    @staticmethod
    def output(proc):
        """(stdout, stderr) written so far by a launched program, as text."""
        with open(proc.log_stem + ".out", encoding="utf-8", errors="replace") as out, \
                open(proc.log_stem + ".err", encoding="utf-8", errors="replace") as err:
            return out.read(), err.read()

    def tool(self, *argv, check=True, timeout=DEFAULT_WAIT, binary=False):
        """Runs a client of the desktop to completion, in tmp; returns its stdout as text (bytes if binary).

        With check, a failure raises RuntimeError with what it wrote to stderr.
        """
        done = subprocess.run(argv, env=self.env, cwd=self.tmp, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout, preexec_fn=_die_with_parent)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} exited {done.returncode}: {done.stderr.decode(errors='replace')}")
        return done.stdout if binary else done.stdout.decode("utf-8", errors="replace")
