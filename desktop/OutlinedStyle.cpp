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
        // Breeze's indicator is taller than a short button; a circle cut by the button's edge loses its bottom.
        const QRect area = widget ? option->rect & widget->rect() : option->rect;
        const qreal side = std::min(area.width(), area.height()) - 1;
        const QRectF circle(area.x() + 0.5, area.y() + 0.5, side, side);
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

void OutlinedStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == CE_PushButton) {
        // Bevel, focus frame and label as the common style puts them together, the frame three pixels
        // in, clear of the default button's two-pixel edge and of a 16-pixel icon on a 25-pixel button:
        // Fusion marks the focus in its own panel, which the outlined one replaces, and Breeze's frame
        // lies one pixel in, under that edge.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawControl(CE_PushButtonBevel, option, painter, widget);
            if (option->state & State_HasFocus) { // under the label, as on the form's buttons
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*option);
                focus.rect = option->rect.adjusted(3, 3, -3, -3);
                drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            QStyleOptionButton label = *button;
            label.rect = subElementRect(SE_PushButtonContents, option, widget);
            drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
    }
    if (element == CE_PushButtonBevel) {
        // What the common style draws, the panel, so that every style shows the outlined one.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || !(button->features & QStyleOptionButton::Flat) || (option->state & (State_Sunken | State_On)))
            drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
