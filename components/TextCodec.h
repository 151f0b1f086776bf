// Turns the program's byte-string texts into Unicode for Qt.
#pragma once

#include <QString>

#include <string_view>

// Every text reaches the components as bytes in the program's code page, 936:
// what a GB2312-charset font draws and what DEFAULT_CHARSET means alike, and
// also the window caption and message boxes. Read as its superset GB18030.
QString DecodeText(std::string_view bytes);
