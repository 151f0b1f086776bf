// A style that outlines the controls in the palette's text colours, for high contrast.
#pragma once

#include <QProxyStyle>

// The styles draw a button's or a radio circle's edge in a shade of the window's colour (Fusion:
// the window's colour darkened by 140 %, in Qt 6.4 and 6.8), which on a black window is black,
// and their focus frame half transparent and only after a key. This one draws those edges and the
// focus frame in the text colours of the palette, whatever moved the focus, and leaves the rest
// to the style it wraps. A button's bevel is drawn here too: a style may paint it without asking
// its proxy for the panel (Breeze does), and the outline would then be the style's own. A push
// button's focus frame is drawn here, clear inside its edge: Fusion draws none, and Breeze's lies
// under the default button's heavier edge.
class OutlinedStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
};
