// Whether the desktop asks for high contrast, and the palette that shows it.
#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>
#include <string_view>

// Owns finding out what the desktop asks for (a GTK high-contrast theme through XSETTINGS or
// GNOME's settings, GNOME's high-contrast switch, a KDE high-contrast colour scheme) and making
// the application's palette from the desktop's colours: the toolkit's own where its platform
// theme already passes them, the desktop's as the layer reads them otherwise. In high contrast
// every bevel role is the text colour, so that an edge never fades into the face, and greyed
// texts keep a readable contrast. It knows nothing of the controls; they take their roles from
// the palette and ask Active() where a bitmap must be recoloured. In the ordinary theme it
// changes nothing.
namespace HighContrast {

enum class TVariant { None, Normal, Inverse }; // Normal: dark on light; Inverse: light on dark

// The colours a high-contrast desktop names for the roles the window uses.
struct TColours {
    QColor Window, WindowText, Button, ButtonText, Base, Text, Highlight, HighlightedText;
};

struct TAsked {
    TVariant Variant = TVariant::None;
    std::optional<TColours> Colours; // where the setting itself carries them (a KDE scheme)
    // The setting names a theme or scheme, which a platform theme reads too; GNOME's high-contrast
    // switch names none, and a platform theme's colours then are those of the ordinary theme.
    bool NamesTheme = true;
};

// What a GTK theme name asks for ("HighContrast", "HighContrastInverse").
TVariant OfGtkTheme(std::string_view theme);
// Net/ThemeName out of an _XSETTINGS_SETTINGS property; empty if it has none.
QString ThemeNameOfXSettings(QByteArrayView property);
// A kdeglobals (or .colors) text: its scheme's colours when the scheme is a high-contrast one.
TAsked OfKdeGlobals(QByteArrayView text, const QString& schemeFolder = {});

// What this desktop asks for, read once: XSETTINGS on X11, GNOME's settings, kdeglobals.
const TAsked& Asked();

// WCAG 2 contrast ratio, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The palette for what was asked: from the toolkit's palette where its platform theme passed the
// desktop's colours (passed) for the theme that asked and they show the variant asked for, from the
// desktop's otherwise.
QPalette PaletteFor(const QPalette& toolkit, bool passed, const TAsked& asked);

// Gives the application the high-contrast palette and a style whose outlines, radio circles and
// focus frames are drawn in it, where the desktop asks for high contrast; else does nothing.
// Called once, after the toolkit has started.
void Apply();

// Whether the application shows high contrast.
bool Active();

} // namespace HighContrast
