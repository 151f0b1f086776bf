// Image control.
#include "components/TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "components/BitmapFile.h"
#include "components/TextCodec.h"

namespace {

// A plain widget reads as a filler, which flat review and mouse review pass by.
QAccessibleInterface* ImageAccessibleFor(const QString&, QObject* object)
{
    auto* image = qobject_cast<TImage*>(object);
    return image ? new QAccessibleWidget(image, QAccessible::Graphic) : nullptr;
}

} // namespace

TImage::TImage(QWidget* parent, TBounds bounds, Settings settings)
    : QWidget(parent)
    , picture_(LoadBitmap(settings.Picture))
{
    // Before anything that makes the toolkit build and keep this control's accessible interface.
    [[maybe_unused]] static const bool accessibleAsGraphic = [] {
        QAccessible::installFactory(ImageAccessibleFor);
        return true;
    }();
    setFocusPolicy(Qt::NoFocus);
    PlaceControl(this, bounds);
    setAccessibleName(DecodeText(settings.AccessibleName));
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // One picture pixel is one device pixel at every scale.
    if (picture_.devicePixelRatio() != devicePixelRatioF())
        picture_.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPoint(0, 0), picture_);
}
