// Helpers shared by the component tests: the program's font, showing a window, reading pixels back.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

#include "components/TFont.h"
#include "components/TForm.h"

class QWidget;

// "宋体", GB2312, as the program's forms use it; its small sizes draw without
// antialiasing, so the pixels of a text are all of one colour.
TFont ProgramFont(int height = -12);

// The GB2312 bytes of a text, as the program hands texts to the components.
std::string ToGb2312(const QString& text);

// An empty form of the given client size in the program's font, not yet created.
std::unique_ptr<TForm> NewForm(QSize client, int fontHeight = -12);

// Shows a window and waits until the window system has made it the active one;
// false if it never became active.
[[nodiscard]] bool ShowActive(QWidget* window);

// What the widget shows, in a format whose pixels compare as plain RGB.
QImage Grab(QWidget* widget);

// The smallest rectangle holding every pixel where the two images differ; empty when equal.
QRect DiffBounds(const QImage& a, const QImage& b);

// The smallest rectangle holding every pixel of the colour; empty when there is none.
QRect BoundsOfColour(const QImage& image, QRgb colour);

// The number of pixels where two images of one size differ.
int DifferingPixels(const QImage& a, const QImage& b);
