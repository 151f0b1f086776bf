// The process ends before Qt 6.4's Wayland platform closes its connection.
#include "desktop/WaylandTeardown.h"

#include <QGuiApplication>
#include <QVersionNumber>

#include <cstdio>
#include <unistd.h>

void EndBeforeWaylandTeardownHangs(int exitCode)
{
    // The plugin is the running Qt's, so its version decides, not the one built against.
    if (QGuiApplication::platformName() != u"wayland"
        || QVersionNumber::fromString(QLatin1StringView(qVersion())) >= QVersionNumber(6, 8))
        return;
    std::fflush(nullptr);
    _exit(exitCode);
}
