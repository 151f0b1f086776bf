// Bevelled panels.
#include "components/TPanel.h"

#include <QPainter>

#include "components/TColor.h"

TPanel::TPanel(QWidget* parent, TBounds bounds, Settings settings)
    : QFrame(parent)
    , bevelOuter_(settings.BevelOuter)
    , bevelInner_(settings.BevelInner)
{
    setAutoFillBackground(true);
    setBackgroundRole(PaletteRole(TColor::clBtnFace));
    setFocusPolicy(Qt::NoFocus);
    PlaceControl(this, bounds);
    ::SetTabOrder(this, settings.TabOrder);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    // Lowered: shadow on top and left, highlight on bottom and right; raised the other way.
    for (const TBevelCut cut : {bevelOuter_, bevelInner_}) {
        if (cut == TBevelCut::bvNone)
            continue;
        const QColor shadow = palette().color(PaletteRole(TColor::clBtnShadow));
        const QColor highlight = palette().color(PaletteRole(TColor::clBtnHighlight));
        const QColor& topLeft = cut == TBevelCut::bvLowered ? shadow : highlight;
        const QColor& bottomRight = cut == TBevelCut::bvLowered ? highlight : shadow;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}
