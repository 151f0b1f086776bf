// Where a control sits: its bounds in the parent's client area, the layout's scale and its place in the tab order.
#pragma once

#include <QWidget>

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

void PlaceControl(QWidget* control, TBounds bounds);

// The text height the layouts are drawn for.
inline constexpr int DesignTextHeight = 12;

// A length of the layout as drawn, multiplied by measured / 12 of the form's text height and
// rounded half away from zero, as integer layouts expect.
int ScaleLength(int value, int measuredTextHeight);
// The form records its measured text height; a control scales lengths it lays out itself (not
// its bounds, which the form scales) by its window's.
void SetLayoutTextHeight(QWidget* window, int measuredTextHeight);
int ScaledInWindow(const QWidget* control, int value);

// Among siblings; a container's children follow it in the tab chain.
void SetTabOrder(QWidget* control, int order);
int TabOrder(const QWidget* control); // -1 when none was given
