// The watch for windows destroyed by other X clients.
#include "desktop/DestroyedWindowWatch.h"

#include <QApplication>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <xcb/xproto.h>

// Looks at native X events before Qt handles them and acts when a top-level window of the
// application has been destroyed. The constructor registers the object as a filter, and the
// destructor removes it if the application object still exists. The filter returns false on each
// path, so Qt still gets the event.
DestroyedWindowWatch::DestroyedWindowWatch(const QWidget* mainWindow)
    : mainWindow_(mainWindow)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DestroyedWindowWatch::~DestroyedWindowWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Only a window's own notice: its parent's would name a child.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY || event->event != event->window)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // internalWinId only reads the id; winId would create a native window for a widget that
        // has none.
        if (window->internalWinId() != event->window)
            continue;
        if (window == mainWindow_) {
            std::fprintf(stderr, "%s: the main window was destroyed by another program\n", program_invocation_short_name);
            std::fflush(stderr);
            QCoreApplication::exit(EXIT_FAILURE);
        } else {
            window->close();
        }
    }
    return false;
}
