// Reactions to the toolkit's messages, for the program's whole life.
#include "desktop/ToolkitMessages.h"

#include <QGuiApplication>

#include <atomic>
#include <string>
#include <xcb/xcb.h>

#include "desktop/OutOfMemory.h"
#include "desktop/StartupDiagnosis.h"

namespace {

// Set once, before the handler is installed.
QtMessageHandler toolkitHandler = nullptr;

// Whether the X connection is broken: the toolkit then still reports on windows it can
// no longer reach (an icon larger than the request length, which is 0 now) before its
// own line, and only that line says what happened.
bool X11ConnectionBroken()
{
    auto* application = qGuiApp;
    if (!application)
        return false;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection());
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ReactToToolkitMessage(message);
    if (type != QtFatalMsg && X11ConnectionBroken() && !message.startsWith(u"The X11 connection broke"))
        return;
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
