// A style that outlines the controls in the palette's text colours, for high contrast.
#pragma once

#include <QProxyStyle>

// The styles draw a button's or a radio circle's edge in a shade of the window's colour (Fusion:
// the window's colour darkened by 140 %, in Qt 6.4 and 6.8), which on a black window is black,
// and their focus frame half transparent and only after a key. This one draws those edges and the
// focus frame in the text colours of the palette, whatever moved the focus, and leaves the rest
// to the style it wraps.
class OutlinedStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
};
