// Image control.
#include "components/TImage.h"

#include <QPainter>

#include "components/BitmapFile.h"

TImage::TImage(QWidget* parent, TBounds bounds, Settings settings)
    : QWidget(parent)
    , picture_(LoadBitmap(settings.Picture))
{
    setFocusPolicy(Qt::NoFocus);
    PlaceControl(this, bounds);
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
