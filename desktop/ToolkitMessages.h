// The toolkit's messages that tell of a fault it would not end on by itself, or end on with too many words.
#pragma once

#include <QString>

// Installs, for the program's life, the handler that reacts to such messages and passes
// the others on. Once the X connection has an error, the first message ends the process
// with one line: Qt 6.4 and 6.8 still complain about windows they can no longer reach,
// and the X library then adds two lines of its own.
void WatchToolkitMessages();

// Ends the process when the message tells of a thread that could not be made (the toolkit
// would wait for it for good) or, with the address space spent, of a broken X connection
// (the toolkit would blame the server): "out of memory" or one line, status 1.
void ReactToToolkitMessage(const QString& message);
