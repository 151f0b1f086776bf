// A font as the forms describe it: face name and height in pixels. Its colour is the palette's
// window text, which labels and radio buttons draw in, and its character set is the program's
// one code page (TextCodec.h).
#pragma once

#include <QFont>

#include <string>

// Maps a face name to an installed family: "宋体" (SimSun) becomes the first
// Song-style face on this desktop, and a missing CJK font is reported once.
struct TFont {
    std::string Name; // in the program's code page, like every text
    int Height = -12; // negative: character height in pixels

    QFont ToQFont() const;
};

// The installed Song-style family that "宋体" maps to; empty when no font covers Chinese.
const QString& SongFamily();

// That family at a pixel size, as the forms draw it: from the face's embedded bitmaps,
// unantialiased, where it has them at that size; antialiased elsewhere.
QFont SongFont(int pixelSize);
