// A form drawn whole again after the screen's scale changes under it (Qt 6.4).
#pragma once

#include <QObject>

class QWidget;

// Qt 6.4 gives a window that a live change of the desktop's dots per inch (Xft/DPI) has grown
// its larger native size but keeps its picture in the old size: the controls then paint
// clipped to that, over what was there before. This resizes the picture and repaints the form.
// Qt 6.8 resizes the picture itself (checked on Debian 13).
class TFormRescale : public QObject {
public:
    // Watches the screens for `form` from now on; owned by it.
    explicit TFormRescale(QWidget* form);

private:
    void Follow(const class QScreen* screen);
    void Redraw();

    QWidget* form_;
    qreal ratio_ = 0; // the form's device pixel ratio when last drawn whole
    QMetaObject::Connection dpiChanged_;
};
