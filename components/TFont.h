// A font as the forms describe it: face name, charset, height in pixels, colour and style.
#pragma once

#include <QFont>

#include <string>

#include "components/TColor.h"

enum class TFontCharset { DEFAULT_CHARSET, GB2312_CHARSET };

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// Maps a face name to an installed family: "宋体" (SimSun) becomes the first
// Song-style face on this desktop, and a missing CJK font is reported once.
struct TFont {
    std::string Name; // in the program's code page, like every text
    TFontCharset Charset = TFontCharset::DEFAULT_CHARSET; // both decode as code page 936 (TextCodec.h)
    int Height = -12; // negative: character height in pixels
    TColor Color = TColor::clWindowText; // the palette's window text, which labels and radio buttons draw in
    TFontStyles Style;

    QFont ToQFont() const;
};

// The installed Song-style family that "宋体" maps to; empty when no font covers Chinese.
const QString& SongFamily();
