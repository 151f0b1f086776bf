// What the process needs from the system before anything starts: its standard streams,
// signals that would end it silently, and resource limits it cannot run under.
#pragma once

// Opens closed standard streams on /dev/null; makes a write to a pipe nobody reads or
// past the file-size limit (ulimit -f) fail instead of killing the process; raises the
// limits on open files and stack (ulimit -n, -s) to what the program needs where the
// hard limit allows, and where it does not, prints one line and exits with status 1.
// The program's entry calls it first.
void GuardProcess();
