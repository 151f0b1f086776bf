// The painted picture beside the questions, drawn the same on every machine.
#pragma once

#include <QImage>

inline constexpr int PictureWidth = 122;
inline constexpr int PictureHeight = 233;

QImage DrawPicture();
