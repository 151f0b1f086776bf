// The process ends before Qt's Wayland platform closes its connection.
#include "desktop/WaylandTeardown.h"

#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

void EndBeforeWaylandTeardownHangs(int exitCode)
{
    if (QGuiApplication::platformName() != u"wayland")
        return;
    std::fflush(nullptr);
    _exit(exitCode);
}
