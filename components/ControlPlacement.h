// Where a control sits: its bounds in the parent's client area, its place in the tab order, the layout's scale.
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

// A form scales its whole layout by its measured text height / 12, rounding half away from zero;
// it records the height on its window so that a control scales a length of its own the same way.
int ScaleLength(int value, int measuredTextHeight);
void SetLayoutTextHeight(QWidget* window, int measuredTextHeight);
int ScaledToLayout(const QWidget* control, int value); // unscaled outside a form that set it
