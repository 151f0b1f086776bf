// The version of the Qt libraries the program runs with, for the workarounds that only some need.
#pragma once

#include <QString>
#include <QVersionNumber>
#include <QtGlobal>

// Whether the running Qt is at least major.minor. Its platform plugins are of the same version,
// and the running library may be newer than the one the program was built against.
inline bool RunningQtAtLeast(int major, int minor)
{
    return QVersionNumber::fromString(QString::fromLatin1(qVersion())) >= QVersionNumber(major, minor);
}
