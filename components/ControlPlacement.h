// Where a control sits: its bounds in the parent's client area and its place in the tab order.
#pragma once

#include <QWidget>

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
