// Shared control helpers.
#include "components/TControl.h"

#include <QImageReader>
#include <QVariant>

namespace {
// Places controls, keeps their tab order as a dynamic property and loads bitmaps.
constexpr const char* tabOrderProperty = "tavruneTabOrder";
}

void PlaceControl(QWidget* control, TBounds bounds)
{
    control->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void SetTabOrder(QWidget* control, int order)
{
    control->setProperty(tabOrderProperty, order);
}

int TabOrder(const QWidget* control)
{
    const QVariant order = control->property(tabOrderProperty);
    // toInt would turn an unset property into 0, a usable order.
    return order.isValid() ? order.toInt() : -1;
}

QImage LoadBitmap(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path, "bmp");
    // No probing for another format: content that is not BMP gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
