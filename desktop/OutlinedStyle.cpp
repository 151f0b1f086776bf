// Outlined controls.
#include "desktop/OutlinedStyle.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

void OutlinedStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_FrameFocusRect: {
        const bool button = qobject_cast<const QPushButton*>(widget) != nullptr;
        painter->save();
        painter->setPen(option->palette.color(button ? QPalette::ButtonText : QPalette::WindowText));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    case PE_PanelButtonCommand: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool heavy = (option->state & (State_Sunken | State_On))
            || (button && (button->features & QStyleOptionButton::DefaultButton));
        const int edge = heavy ? 2 : 1;
        const QRect r = option->rect;
        const QColor ink = option->palette.color(QPalette::ButtonText);
        painter->fillRect(r, option->palette.color(QPalette::Button));
        painter->fillRect(QRect(r.left(), r.top(), r.width(), edge), ink);
        painter->fillRect(QRect(r.left(), r.bottom() - edge + 1, r.width(), edge), ink);
        painter->fillRect(QRect(r.left(), r.top(), edge, r.height()), ink);
        painter->fillRect(QRect(r.right() - edge + 1, r.top(), edge, r.height()), ink);
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const qreal side = std::min(option->rect.width(), option->rect.height()) - 1;
        const QRectF circle(option->rect.x() + 0.5, option->rect.y() + 0.5, side, side);
        painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1.5));
        painter->setBrush(option->palette.color(QPalette::Base));
        painter->drawEllipse(circle);
        if (option->state & State_On) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(option->palette.color(QPalette::Text));
            const qreal dot = side / 2;
            painter->drawEllipse(QRectF(circle.center() - QPointF(dot, dot) / 2, QSizeF(dot, dot)));
        }
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}
