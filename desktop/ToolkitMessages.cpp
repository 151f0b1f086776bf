// Reactions to the toolkit's messages, for the program's whole life.
#include "desktop/ToolkitMessages.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

#include "desktop/OutOfMemory.h"
#include "desktop/StartupDiagnosis.h"

namespace {

// Set as the handler is installed, before the toolkit starts any thread that logs.
QtMessageHandler toolkitHandler = nullptr;

// The X connection's error, 0 while it works.
int X11ConnectionError()
{
    auto* application = qGuiApp;
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() ? xcb_connection_has_error(x11->connection()) : 0;
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ReactToToolkitMessage(message);
    // Once the connection is broken the toolkit still reports on windows it can no longer
    // reach (an icon larger than the request length, which is 0 now), and the X library
    // adds two lines of its own after the toolkit's: the first word about it is the last.
    if (const int error = X11ConnectionError()) {
        std::fprintf(stderr, "The X11 connection broke (error %d). Did the X11 server die?\n", error);
        std::fflush(stderr);
        _exit(EXIT_FAILURE);
    }
    toolkitHandler(type, context, message);
}

} // namespace

void ReactToToolkitMessage(const QString& message)
{
    static const QString noThread = QStringLiteral("QThread::start: Thread creation error");
    if (message.startsWith(u"The X11 connection broke") && AddressSpaceExhausted())
        OutOfMemory();
    if (message.startsWith(noThread)) {
        if (AddressSpaceExhausted())
            OutOfMemory();
        FailStartUp("cannot start a thread" + message.sliced(noThread.size()).toStdString());
    }
}

void WatchToolkitMessages()
{
    if (toolkitHandler)
        return;
    toolkitHandler = qInstallMessageHandler(Handler);
}
