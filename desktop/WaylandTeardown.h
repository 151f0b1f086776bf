// Qt's Wayland platform can hang for good while it closes its connection.
#pragma once

// On Qt's Wayland platform, where its two reading threads can each wait for the other while the
// connection closes (seen on 6.4; 6.8 hangs there now and then too, under load), ends the process
// with exitCode at once (output flushed): nothing is left to save or release that the system
// does not take back.
// Returns everywhere else.
void EndBeforeWaylandTeardownHangs(int exitCode);
