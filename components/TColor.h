// System colours, always read from the desktop's palette so that every theme stays readable.
#pragma once

#include <QPalette>

enum class TColor { clBtnFace, clBtnText, clBtnHighlight, clBtnShadow, clWindowText };

constexpr QPalette::ColorRole PaletteRole(TColor color)
{
    switch (color) {
    case TColor::clBtnFace:
        return QPalette::Button;
    case TColor::clBtnText:
        return QPalette::ButtonText;
    case TColor::clBtnHighlight:
        return QPalette::Light;
    case TColor::clBtnShadow:
        return QPalette::Dark;
    case TColor::clWindowText:
        return QPalette::WindowText;
    }
    return QPalette::WindowText;
}
