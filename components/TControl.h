// What every control shares: its bounds in the parent's client area, its place in the tab order, how it loads bitmaps.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <string_view>

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

void PlaceControl(QWidget* control, TBounds bounds);

// Among siblings; a container's children follow it in the tab chain.
void SetTabOrder(QWidget* control, int order);
int TabOrder(const QWidget* control); // -1 when none was given

// Reads a bitmap (BMP) file or resource; a null image when there is none. Naming the
// format keeps the toolkit from loading every image plugin to ask whether it knows the file;
// a 24-bit one in an uncompressed resource is read in place.
QImage LoadBitmap(const QString& path);
