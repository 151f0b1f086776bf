// Checks of the scaling variables before the toolkit reads them.
#include "desktop/ScaleSettings.h"

#include <QByteArray>
#include <QList>

#include <string>

#include "desktop/StartupDiagnosis.h"

namespace {

// A factor beyond this, or not above 0, breaks the toolkit's painting: a window hundreds of
// times the screen, or one of negative size; fonts at this many times 96 dpi do the same.
constexpr double MaxScaleFactor = 16;
constexpr double NormalDpi = 96;

bool Usable(const QByteArray& text, double most)
{
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    return number && value > 0 && value <= most;
}

void Refuse(const char* variable, const QByteArray& text, const char* usable)
{
    FailStartUp(std::string(variable) + "=" + text.toStdString() + " is no usable " + usable);
}

} // namespace

void RefuseUnusableScaleSettings()
{
    if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty() && !Usable(factor, MaxScaleFactor))
        Refuse("QT_SCALE_FACTOR", factor, "scale factor (a number above 0, at most 16)");
    // A list of factors, by screen order or as name=factor, separated by semicolons.
    if (const QByteArray factors = qgetenv("QT_SCREEN_SCALE_FACTORS"); !factors.isEmpty()) {
        for (const QByteArray& entry : factors.split(';')) {
            if (entry.isEmpty())
                continue;
            const qsizetype named = entry.indexOf('=');
            if (!Usable(named < 0 ? entry : entry.sliced(named + 1), MaxScaleFactor))
                Refuse("QT_SCREEN_SCALE_FACTORS", factors, "list of screen scale factors (each above 0, at most 16)");
        }
    }
    if (const QByteArray dpi = qgetenv("QT_FONT_DPI"); !dpi.isEmpty() && !Usable(dpi, MaxScaleFactor * NormalDpi))
        Refuse("QT_FONT_DPI", dpi, "font resolution (dots per inch above 0, at most 1536)");
}
