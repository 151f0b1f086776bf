// Turns the program's byte-string texts into Unicode for Qt.
#pragma once

#include <QString>

#include <string_view>

#include "components/TFont.h"

// Texts reach the components as byte strings in the charset of the font that
// draws them; DEFAULT_CHARSET means the program's code page (936, read as its superset GB18030), which
// also covers the window caption and message boxes.
QString DecodeText(std::string_view bytes, TFontCharset charset = TFontCharset::DEFAULT_CHARSET);
