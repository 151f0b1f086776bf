// The desktop services the toolkit connects to while it starts, tried first within a bound.
#pragma once

// The session bus, the accessibility bus and the session manager are each connected to
// by a library that has no time limit before the other side's first answer: one that
// accepts and never answers would hold the start-up for good, with no window and no
// word. Each that is named and takes a connection but does not answer within a few
// seconds is left out for this run (its variable pointed at nothing or unset), and one
// line says so. Call before the toolkit starts.
void LeaveOutSilentServices();
