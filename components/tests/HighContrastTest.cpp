// What the desktop's settings ask for in contrast, and the palette made for it.
#include "desktop/HighContrast.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HighContrast::ContrastRatio;
using HighContrast::TVariant;

// --- XSETTINGS ---

struct XSetting {
    char Type; // 0 integer, 1 string, 2 colour
    QByteArray Name;
    QByteArray Text; // a string's value
};

// Appends the low `bytes` bytes of the value in the chosen order. With value 7 and 4 bytes, the
// shifts run 24, 16, 8, 0 for MSB first and give 00 00 00 07; for LSB first they run 0, 8, 16, 24
// and give 07 00 00 00.
void Put(QByteArray& out, quint32 value, int bytes, bool msbFirst)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (msbFirst ? bytes - 1 - i : i);
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Fills up to a multiple of four counted from the start of the whole property, not of the field.
// That works because the fields written without padding leave the size aligned: a 7-byte name
// after its 4-byte head gets one zero, an 8-byte name none.
void Pad(QByteArray& out)
{
    while (out.size() % 4)
        out.append('\0');
}

// An _XSETTINGS_SETTINGS property as a settings manager writes it.
QByteArray XSettingsProperty(const std::vector<XSetting>& settings, bool msbFirst)
{
    QByteArray out;
    out.append(msbFirst ? 'B' : 'l');
    // Brings the one-byte order mark up to four bytes, so that the numbers after it start aligned.
    out.append(3, '\0');
    Put(out, 7, 4, msbFirst); // serial
    Put(out, static_cast<quint32>(settings.size()), 4, msbFirst);
    for (const XSetting& s : settings) {
        out.append(s.Type);
        out.append('\0');
        // The length counts the name without its padding, so a reader has to round it up itself to
        // find the next field.
        Put(out, static_cast<quint32>(s.Name.size()), 2, msbFirst);
        out.append(s.Name);
        Pad(out);
        Put(out, 1, 4, msbFirst); // last change
        if (s.Type == 0) {
            Put(out, 96 * 1024, 4, msbFirst);
        } else if (s.Type == 1) {
            Put(out, static_cast<quint32>(s.Text.size()), 4, msbFirst);
            out.append(s.Text);
            Pad(out);
        } else {
            // Eight bytes are aligned already and need no padding. They are not zero, so a reader
            // that skips too few of them meets 0x7f where it expects the next setting's type.
            out.append(8, '\x7f');
        }
    }
    return out;
}

TEST(HighContrast, ReadsTheThemeNameOutOfXSettingsInEitherByteOrder)
{
    // The theme name comes after an integer, a colour and another string, so each kind of value
    // must be skipped by its right length to reach it. Net/IconThemeName resembles the wanted name
    // and also holds a string, so a loose comparison of names would return Adwaita.
    const std::vector<XSetting> settings = {
        {0, "Xft/DPI", {}},
        {2, "Gtk/ColorOfSomething", {}},
        {1, "Net/IconThemeName", "Adwaita"},
        {1, "Net/ThemeName", "HighContrastInverse"},
        {1, "Gtk/FontName", "Cantarell 11"},
    };
    for (const bool msbFirst : {false, true}) {
        SCOPED_TRACE(msbFirst ? "MSB first" : "LSB first");
        EXPECT_EQ(HighContrast::ThemeNameOfXSettings(XSettingsProperty(settings, msbFirst)), QStringLiteral("HighContrastInverse"));
    }
}

TEST(HighContrast, AnXSettingsPropertyWithoutATheme_OrCutShort_NamesNone)
{
    // The theme is the last setting and its 12 characters need no padding, so the property's 72
    // bytes end with the text's final letter. Even the longest prefix, 71 bytes, therefore cuts
    // the name, and the loop below can expect an empty result for each size.
    const QByteArray whole = XSettingsProperty({{0, "Xft/DPI", {}}, {1, "Net/ThemeName", "HighContrast"}}, false);
    EXPECT_EQ(HighContrast::ThemeNameOfXSettings(XSettingsProperty({{1, "Gtk/FontName", "Sans 10"}}, false)), QString());
    EXPECT_EQ(HighContrast::ThemeNameOfXSettings({}), QString());
    // Every shorter prefix is a property a broken manager could leave: never read past its end.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(HighContrast::ThemeNameOfXSettings(QByteArrayView(whole).first(size)), QString());
    }
}

TEST(HighContrast, GtkThemeNames)
{
    struct Row {
        const char* Theme;
        TVariant Variant;
    };
    // clang-format off
    const Row rows[] = {
        {"HighContrast",        TVariant::Normal},
        {"HighContrastInverse", TVariant::Inverse},
        {"Adwaita",             TVariant::None},
        {"Adwaita-dark",        TVariant::None},
        {"",                    TVariant::None},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The rows include a dark theme, Adwaita-dark, which must not count as high contrast
        // merely for being dark.
        SCOPED_TRACE(row.Theme);
        EXPECT_EQ(HighContrast::OfGtkTheme(row.Theme), row.Variant);
    }
}

// --- KDE ---

constexpr const char* BreezeHighContrastColours = R"([Colors:Button]
BackgroundNormal=77,77,77
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=52,73,94
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=252,252,252
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
)";

TEST(HighContrast, AKdeHighContrastSchemeGivesItsColours)
{
    const QByteArray globals = QByteArray("[General]\nColorScheme=BreezeHighContrast\nName=Breeze High Contrast\n")
        + BreezeHighContrastColours;
    // No folder is given, since the colours are in the text itself. The light text (252) on a dark
    // button (77) goes with Inverse; the next test has black text on white and expects Normal.
    const HighContrast::TAsked asked = HighContrast::OfKdeGlobals(globals);
    EXPECT_EQ(asked.Variant, TVariant::Inverse);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(asked.Colours);
    EXPECT_EQ(asked.Colours->Button, QColor(77, 77, 77));
    EXPECT_EQ(asked.Colours->Window, QColor(49, 54, 59));
    EXPECT_EQ(asked.Colours->Text, QColor(252, 252, 252));
}

TEST(HighContrast, AKdeSchemeWhoseColoursAreNotInKdeglobals_IsReadFromItsFile)
{
    QTemporaryDir folder;
    QFile scheme(folder.filePath(QStringLiteral("Breeze High Contrast Light.colors")));
    ASSERT_TRUE(scheme.open(QIODevice::WriteOnly));
    // Turns the dark scheme into a light one: a white button face, a window of 250, and black for
    // the three foregrounds that were 252,252,252. The black is written as #000000, so the reader
    // has to take that notation beside the comma-separated one.
    scheme.write(QByteArray(BreezeHighContrastColours)
            .replace("77,77,77", "255,255,255")
            .replace("49,54,59", "250,250,250")
            .replace("252,252,252", "#000000"));
    // Closing flushes the buffered text to disk before OfKdeGlobals opens the file by its path.
    scheme.close();
    const HighContrast::TAsked asked
        = HighContrast::OfKdeGlobals("[General]\nColorScheme=Breeze High Contrast Light\n", folder.path());
    EXPECT_EQ(asked.Variant, TVariant::Normal);
    ASSERT_TRUE(asked.Colours);
    EXPECT_EQ(asked.Colours->ButtonText, QColor(0, 0, 0));
}

TEST(HighContrast, OrdinaryOrIncompleteKdeSchemesAskForNothing)
{
    // clang-format off
    const char* rows[] = {
        "[General]\nColorScheme=BreezeLight\n[Colors:Button]\nBackgroundNormal=252,252,252\nForegroundNormal=35,38,41\n",
        "[General]\nColorScheme=BreezeHighContrast\n[Colors:Button]\nBackgroundNormal=77,77,77\n", // no scheme file either
        "[General]\nColorScheme=BreezeHighContrast\n[Colors:Button]\nBackgroundNormal=77,77\nForegroundNormal=252,252,252\n",
        "[Colors:Button]\nBackgroundNormal=77,77,77\n",
        "",
    };
    // clang-format on
    const QTemporaryDir empty;
    // In turn: full colours under an ordinary scheme name, a missing foreground, a background of
    // two numbers instead of three, colours without a scheme name, and no text at all. The folder
    // passed is empty, so no scheme file there can supply what a row lacks.
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HighContrast::OfKdeGlobals(text, empty.path()).Variant, TVariant::None);
    }
}

// --- The palette ---

// A platform theme's palette, its colours given.
QPalette ToolkitPalette(QColor face, QColor text)
{
    QPalette palette(text, face);
    // These calls replace what the constructor derived for the three roles. Without a group
    // argument, setColor sets all groups, so disabled text starts out the same as active text and
    // any greying found later comes from PaletteFor.
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

struct PaletteRow {
    const char* Name;
    QPalette Toolkit;
    bool Passed; // the platform theme passed the desktop's colours
    HighContrast::TAsked Asked;
    QColor Face; // the button face expected
};

std::vector<PaletteRow> PaletteRows()
{
    // The expected face shows which colours won: the theme's own, the KDE scheme's button (77), or
    // the stock face, 0xfd, 0xfd, 0xfc for Normal and 0x30 for Inverse.
    const HighContrast::TAsked gtkNormal{TVariant::Normal, std::nullopt};
    const HighContrast::TAsked gtkInverse{TVariant::Inverse, std::nullopt};
    // Differs from gtkNormal in its third value. Its row expects the stock Normal face although
    // the theme passes black on near-white, which has ample contrast.
    const HighContrast::TAsked gnomeSwitch{TVariant::Normal, std::nullopt, false};
    const HighContrast::TAsked kde = HighContrast::OfKdeGlobals(
        QByteArray("[General]\nColorScheme=BreezeHighContrast\n") + BreezeHighContrastColours);
    // Black on light grey has contrast enough but is the wrong way round for gtkInverse, so the
    // row that passes it expects 0x30. In the last row the direction is right, but white on 90,
    // 90, 90 reaches only about 6.9, just under the 7 demanded below.
    const QPalette ordinary = ToolkitPalette(QColor(0xef, 0xef, 0xef), Qt::black);
    // clang-format off
    return {
        // name                                      toolkit                                          passed  asked       face
        {"no theme, GTK HighContrast",              ordinary,                                        false,  gtkNormal,  QColor(0xfd, 0xfd, 0xfc)},
        {"no theme, GTK HighContrastInverse",       ordinary,                                        false,  gtkInverse, QColor(0x30, 0x30, 0x30)},
        {"no theme, KDE scheme",                    ordinary,                                        false,  kde,        QColor(77, 77, 77)},
        {"theme passes the inverse colours",        ToolkitPalette(QColor(20, 20, 20), Qt::white),   true,   gtkInverse, QColor(20, 20, 20)},
        {"theme passes ordinary colours",           ordinary,                                        true,   gtkInverse, QColor(0x30, 0x30, 0x30)},
        {"GNOME's switch, theme passes Adwaita",    ToolkitPalette(QColor(250, 249, 248), Qt::black), true,   gnomeSwitch, QColor(0xfd, 0xfd, 0xfc)},
        {"theme passes too little contrast",        ToolkitPalette(QColor(90, 90, 90), Qt::white),   true,   gtkInverse, QColor(0x30, 0x30, 0x30)},
    };
    // clang-format on
}

TEST(HighContrast, ThePaletteShowsTheDesktopsColoursWithEveryEdgeAndTextStandingOut)
{
    for (const PaletteRow& row : PaletteRows()) {
        SCOPED_TRACE(row.Name);
        const QPalette p = HighContrast::PaletteFor(row.Toolkit, row.Passed, row.Asked);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Button), row.Face);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor face = p.color(group, QPalette::Button);
            // The bevel roles are held to the same limit as the text, since an edge close to the
            // face would vanish. 7 is WCAG's enhanced level for normal text.
            for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Light,
                     QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
                EXPECT_GE(ContrastRatio(p.color(group, role), face), 7) << group << " " << role;
            EXPECT_GE(ContrastRatio(p.color(group, QPalette::WindowText), p.color(group, QPalette::Window)), 7);
            EXPECT_GE(ContrastRatio(p.color(group, QPalette::Text), p.color(group, QPalette::Base)), 7);
        }
        // Greyed: readable, and told apart from the available text.
        const QColor face = p.color(QPalette::Disabled, QPalette::Button);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            // Both ratios are taken against the disabled face, so they compare directly. 4.5 is
            // WCAG's minimum for normal text, and the gap must exceed one whole step: if available
            // text reaches 13, greyed text must stay below 12.
            const double greyed = ContrastRatio(p.color(QPalette::Disabled, role), face);
            EXPECT_GE(greyed, 4.5) << role;
            EXPECT_LT(greyed, ContrastRatio(p.color(QPalette::Active, role), face) - 1) << role;
        }
    }
}

TEST(HighContrast, NothingAskedLeavesTheToolkitsPalette)
{
    const QPalette toolkit = ToolkitPalette(QColor(0xef, 0xef, 0xef), Qt::black);
    // Equality covers the roles in each group, so not even a derived shade may change, whether or
    // not the theme passed its colours.
    EXPECT_EQ(HighContrast::PaletteFor(toolkit, false, {}), toolkit);
    EXPECT_EQ(HighContrast::PaletteFor(toolkit, true, {}), toolkit);
}

TEST(HighContrast, ContrastRatioFollowsWcag)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21 for
    // white and black, the largest possible. The swapped call shows that the order of arguments
    // does not matter, and equal colours give the smallest ratio, 1.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01); // WCAG's well-known grey
}

} // namespace
