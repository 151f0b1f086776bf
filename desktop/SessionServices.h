// The desktop services the toolkit connects to while it starts, tried first within a bound.
#pragma once

// The session bus, the accessibility bus and the session manager are each connected to
// by a library that has no time limit before the other side's first answer (Qt 6.4 and
// 6.8 over libdbus 1.14 and 1.16, libICE 1.0 and 1.1; seen on all of them): one that
// accepts and never answers would hold the start-up for good, with no window and no
// word. Each that is named and takes a connection but does not answer within a few
// seconds is left out for this run (its variable pointed at nothing or unset), and one
// line says so. Call before the toolkit starts.
void LeaveOutSilentServices();
