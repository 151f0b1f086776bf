// Qt's Wayland platform can hang for good while it closes its connection.
#pragma once

// On Qt's Wayland platform (seen on 6.4, and on 6.8 under load), where its two reading threads
// can each wait for the other while the connection closes, ends the process with exitCode at
// once (output flushed): nothing is left to save or release that the system does not take back.
// Returns everywhere else.
void EndBeforeWaylandTeardownHangs(int exitCode);
