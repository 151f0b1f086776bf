// The painted picture beside the questions, drawn the same on every machine.
#pragma once

#include <QImage>

inline constexpr int kPictureWidth = 122;
inline constexpr int kPictureHeight = 233;

QImage DrawPicture();
