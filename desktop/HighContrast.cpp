// High contrast from the desktop's settings.
#include "desktop/HighContrast.h"

#include "desktop/OutOfMemory.h"
#include "desktop/OutlinedStyle.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <gio/gio.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <type_traits>
#include <dlfcn.h>

namespace HighContrast {

namespace {

bool active = false;

// GTK 3.24's built-in HighContrast theme, as its gtk-contained.css and gtk-contained-inverse.css
// define them (theme_bg_color, theme_fg_color, theme_base_color, theme_text_color,
// theme_selected_bg_color, theme_selected_fg_color): what a GTK program shows under it, and what
// the desktop asks of this one where no platform theme passes them.
struct TGtkColours {
    TVariant Variant;
    QRgb Background, Foreground, Base, Text, Selected, SelectedText;
};

// clang-format off
constexpr TGtkColours gtkHighContrast[] = {
    // variant           bg        fg        base      text      selected  selected text
    {TVariant::Normal,  0xfdfdfc, 0x272c2e, 0xffffff, 0x000000, 0x1b6acb, 0xffffff},
    {TVariant::Inverse, 0x303030, 0xf3f3f1, 0x2d2d2d, 0xffffff, 0x0f3b71, 0xffffff},
};
// clang-format on

TColours GtkColours(TVariant variant)
{
    for (const TGtkColours& c : gtkHighContrast) {
        if (c.Variant == variant)
            return {QColor(c.Background), QColor(c.Foreground), QColor(c.Background), QColor(c.Foreground),
                QColor(c.Base), QColor(c.Text), QColor(c.Selected), QColor(c.SelectedText)};
    }
    return {};
}

double Luminance(const QColor& colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// A greyed text's colour: between the text's and the face's, as near the face as still reads at
// 4.5:1 on both faces (the window's and the buttons'), so that it is told from an available text
// and stays legible.
QColor Greyed(const QColor& text, const QColor& background, const QColor& otherBackground)
{
    for (int percent = 50; percent < 100; percent += 2) {
        const double t = percent / 100.0;
        const QColor mix = QColor::fromRgbF(static_cast<float>(background.redF() * (1 - t) + text.redF() * t),
            static_cast<float>(background.greenF() * (1 - t) + text.greenF() * t),
            static_cast<float>(background.blueF() * (1 - t) + text.blueF() * t));
        if (std::min(ContrastRatio(mix, background), ContrastRatio(mix, otherBackground)) >= 4.5)
            return mix;
    }
    return text;
}

// Whether a palette already shows the variant: its texts at least 7:1 on the button face, dark on light
// for the normal variant, light on dark for the inverse one.
bool Shows(const QPalette& palette, TVariant variant)
{
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    for (const QPalette::ColorRole text : {QPalette::ButtonText, QPalette::WindowText}) {
        const QColor ink = palette.color(QPalette::Active, text);
        if (ContrastRatio(face, ink) < 7 || (Luminance(face) > Luminance(ink)) != (variant == TVariant::Normal))
            return false;
    }
    return true;
}

// --- XSETTINGS ---

QString XSettingsThemeName()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    int screen = 0;
    char* host = nullptr;
    int number = 0;
    if (!xcb_parse_display(nullptr, &host, &number, &screen))
        screen = 0;
    std::free(host);
    auto atom = [connection](const QByteArray& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    };
    const xcb_atom_t selection = atom("_XSETTINGS_S" + QByteArray::number(screen));
    const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return {};
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(owner);
    if (manager == XCB_WINDOW_NONE)
        return {};
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, manager, settings, settings, 0, 1 << 16), nullptr);
    QString name;
    if (property && property->format == 8) {
        name = ThemeNameOfXSettings(QByteArrayView(static_cast<const char*>(xcb_get_property_value(property)),
            xcb_get_property_value_length(property)));
    }
    std::free(property);
    return name;
}

// --- GNOME's settings ---

// GIO, loaded only on a GNOME desktop: linked, its libraries' relocations alone would cost every
// start-up a tenth more instructions to the first frame. There its gtk3 platform theme has loaded it
// already, as a rule.
struct TGio {
    decltype(&g_settings_schema_source_get_default) SchemaSource;
    decltype(&g_settings_schema_source_lookup) Lookup;
    decltype(&g_settings_schema_has_key) HasKey;
    decltype(&g_settings_schema_unref) SchemaUnref;
    decltype(&g_settings_new_full) New;
    decltype(&g_settings_get_value) Value;
    decltype(&g_object_unref) ObjectUnref;
    decltype(&g_variant_is_of_type) IsOfType;
    decltype(&g_variant_get_string) String;
    decltype(&g_variant_get_boolean) Boolean;
    decltype(&g_variant_unref) VariantUnref;
};

std::optional<TGio> LoadGio()
{
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    bool complete = true;
    auto load = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
    TGio gio{};
    load(gio.SchemaSource, "g_settings_schema_source_get_default");
    load(gio.Lookup, "g_settings_schema_source_lookup");
    load(gio.HasKey, "g_settings_schema_has_key");
    load(gio.SchemaUnref, "g_settings_schema_unref");
    load(gio.New, "g_settings_new_full");
    load(gio.Value, "g_settings_get_value");
    load(gio.ObjectUnref, "g_object_unref");
    load(gio.IsOfType, "g_variant_is_of_type");
    load(gio.String, "g_variant_get_string");
    load(gio.Boolean, "g_variant_get_boolean");
    load(gio.VariantUnref, "g_variant_unref");
    return complete ? std::optional(gio) : std::nullopt; // the library stays loaded, as GLib's libraries must
}

// A key of an installed schema; null where the schema or the key is not there.
GVariant* GnomeSetting(const TGio& gio, const char* schemaId, const char* key)
{
    GSettingsSchemaSource* source = gio.SchemaSource();
    GSettingsSchema* schema = source ? gio.Lookup(source, schemaId, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    GVariant* value = nullptr;
    if (gio.HasKey(schema, key)) {
        GSettings* settings = gio.New(schema, nullptr, nullptr);
        value = gio.Value(settings, key);
        gio.ObjectUnref(settings);
    }
    gio.SchemaUnref(schema);
    return value;
}

bool OnGnome()
{
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    return desktops && std::strstr(desktops, "GNOME");
}

TAsked FromGnome()
{
    TAsked asked;
    // GSettings starts GLib's worker threads, and GLib aborts where it cannot: with no room for
    // them, the settings go unread rather than the program down.
    if (!OnGnome() || AddressSpaceExhausted())
        return asked;
    const std::optional<TGio> gio = LoadGio();
    if (!gio)
        return asked;
    if (GVariant* theme = GnomeSetting(*gio, "org.gnome.desktop.interface", "gtk-theme")) {
        if (gio->IsOfType(theme, G_VARIANT_TYPE_STRING))
            asked.Variant = OfGtkTheme(gio->String(theme, nullptr));
        gio->VariantUnref(theme);
        if (asked.Variant != TVariant::None)
            return asked;
    }
    if (GVariant* high = GnomeSetting(*gio, "org.gnome.desktop.a11y.interface", "high-contrast")) {
        if (gio->IsOfType(high, G_VARIANT_TYPE_BOOLEAN) && gio->Boolean(high)) {
            asked.Variant = TVariant::Normal; // GNOME's high contrast is GTK's HighContrast
            asked.NamesTheme = false;
        }
        gio->VariantUnref(high);
    }
    return asked;
}

// --- KDE's colour schemes ---

using TIni = std::map<QByteArray, std::map<QByteArray, QByteArray>>;

// KConfig's files: [Group] lines, then key=value; localised keys (Name[de]) are kept apart by their brackets.
TIni ReadIni(QByteArrayView text)
{
    TIni ini;
    QByteArray group;
    for (const QByteArray& raw : text.toByteArray().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            group = line.mid(1, line.indexOf(']') - 1);
            continue;
        }
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            ini[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return ini;
}

// "r,g,b" as KConfig writes colours, or "#rrggbb"; invalid otherwise.
QColor KdeColour(const TIni& ini, const char* group, const char* key)
{
    const auto g = ini.find(group);
    if (g == ini.end())
        return {};
    const auto k = g->second.find(key);
    if (k == g->second.end())
        return {};
    if (k->second.startsWith('#'))
        return QColor::fromString(QLatin1StringView(k->second));
    const QList<QByteArray> parts = k->second.split(',');
    if (parts.size() < 3)
        return {};
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool number = false;
        rgb[i] = parts[i].trimmed().toInt(&number);
        if (!number || rgb[i] < 0 || rgb[i] > 255)
            return {};
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

std::optional<TColours> KdeColours(const TIni& ini)
{
    TColours c{KdeColour(ini, "Colors:Window", "BackgroundNormal"), KdeColour(ini, "Colors:Window", "ForegroundNormal"),
        KdeColour(ini, "Colors:Button", "BackgroundNormal"), KdeColour(ini, "Colors:Button", "ForegroundNormal"),
        KdeColour(ini, "Colors:View", "BackgroundNormal"), KdeColour(ini, "Colors:View", "ForegroundNormal"),
        KdeColour(ini, "Colors:Selection", "BackgroundNormal"), KdeColour(ini, "Colors:Selection", "ForegroundNormal")};
    for (const QColor& colour : {c.Window, c.WindowText, c.Button, c.ButtonText, c.Base, c.Text, c.Highlight,
             c.HighlightedText}) {
        if (!colour.isValid())
            return std::nullopt;
    }
    return c;
}

TAsked FromKde()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return OfKdeGlobals(file.readAll());
}

TAsked ReadAsked()
{
    if (const QString theme = XSettingsThemeName(); OfGtkTheme(theme.toStdString()) != TVariant::None)
        return {OfGtkTheme(theme.toStdString()), std::nullopt};
    if (TAsked gnome = FromGnome(); gnome.Variant != TVariant::None)
        return gnome;
    return FromKde();
}

} // namespace

TVariant OfGtkTheme(std::string_view theme)
{
    if (theme == "HighContrast")
        return TVariant::Normal;
    if (theme == "HighContrastInverse")
        return TVariant::Inverse;
    return TVariant::None;
}

QString ThemeNameOfXSettings(QByteArrayView property)
{
    // The XSETTINGS manager's property: byte order, serial, count, then each setting: type, name,
    // serial and value, every part padded to four bytes.
    if (property.size() < 12)
        return {};
    const bool msbFirst = property[0] == 'B';
    auto card = [&](qsizetype at, int bytes) -> std::optional<quint32> {
        if (at < 0 || at + bytes > property.size())
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<quint8>(property[at + (msbFirst ? i : bytes - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    auto padded = [](quint32 n) { return static_cast<qsizetype>((n + 3) & ~3u); };
    const std::optional<quint32> count = card(8, 4);
    qsizetype at = 12;
    for (quint32 i = 0; count && i < *count; ++i) {
        const std::optional<quint32> nameLength = card(at + 2, 2);
        if (!nameLength || at + 4 + *nameLength > property.size())
            return {};
        const auto type = static_cast<quint8>(property[at]);
        const QByteArrayView name = property.sliced(at + 4, *nameLength);
        at += 4 + padded(*nameLength) + 4; // the name, then the setting's serial
        switch (type) {
        case 0: // integer
            at += 4;
            break;
        case 1: { // string
            const std::optional<quint32> length = card(at, 4);
            if (!length || at + 4 + *length > property.size())
                return {};
            if (name == "Net/ThemeName")
                return QString::fromUtf8(property.sliced(at + 4, *length));
            at += 4 + padded(*length);
            break;
        }
        case 2: // colour
            at += 8;
            break;
        default:
            return {};
        }
    }
    return {};
}

TAsked OfKdeGlobals(QByteArrayView text, const QString& schemeFolder)
{
    const TIni ini = ReadIni(text);
    const auto general = ini.find("General");
    if (general == ini.end() || !general->second.contains("ColorScheme"))
        return {};
    const QString scheme = QString::fromUtf8(general->second.at("ColorScheme"));
    if (!QString(scheme).remove(u' ').contains(QStringLiteral("HighContrast"), Qt::CaseInsensitive))
        return {};
    // Plasma copies the scheme's colours into kdeglobals; where they are not there, the scheme's own file has them.
    std::optional<TColours> colours = KdeColours(ini);
    if (!colours) {
        const QString file = schemeFolder.isEmpty()
            ? QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("color-schemes/") + scheme + QStringLiteral(".colors"))
            : schemeFolder + u'/' + scheme + QStringLiteral(".colors");
        if (QFile schemeFile(file); !file.isEmpty() && schemeFile.open(QIODevice::ReadOnly))
            colours = KdeColours(ReadIni(schemeFile.readAll()));
    }
    if (!colours)
        return {};
    const TVariant variant = Luminance(colours->Button) > Luminance(colours->ButtonText) ? TVariant::Normal : TVariant::Inverse;
    return {variant, colours};
}

const TAsked& Asked()
{
    static const TAsked asked = ReadAsked();
    return asked;
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette PaletteFor(const QPalette& toolkit, bool passed, const TAsked& asked)
{
    if (asked.Variant == TVariant::None)
        return toolkit;
    const TColours c = passed && asked.NamesTheme && Shows(toolkit, asked.Variant)
        ? TColours{toolkit.color(QPalette::Window), toolkit.color(QPalette::WindowText), toolkit.color(QPalette::Button),
              toolkit.color(QPalette::ButtonText), toolkit.color(QPalette::Base), toolkit.color(QPalette::Text),
              toolkit.color(QPalette::Highlight), toolkit.color(QPalette::HighlightedText)}
        : asked.Colours.value_or(GtkColours(asked.Variant));
    QPalette palette = toolkit;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool greyed = group == QPalette::Disabled;
        const QColor buttonText = greyed ? Greyed(c.ButtonText, c.Button, c.Window) : c.ButtonText;
        palette.setColor(group, QPalette::Window, c.Window);
        palette.setColor(group, QPalette::WindowText, greyed ? Greyed(c.WindowText, c.Window, c.Button) : c.WindowText);
        palette.setColor(group, QPalette::Button, c.Button);
        palette.setColor(group, QPalette::ButtonText, buttonText);
        palette.setColor(group, QPalette::Base, c.Base);
        palette.setColor(group, QPalette::Text, greyed ? Greyed(c.Text, c.Base, c.Base) : c.Text);
        palette.setColor(group, QPalette::Highlight, c.Highlight);
        palette.setColor(group, QPalette::HighlightedText, c.HighlightedText);
        palette.setColor(group, QPalette::ToolTipBase, c.Base);
        palette.setColor(group, QPalette::ToolTipText, c.Text);
        palette.setColor(group, QPalette::PlaceholderText, Greyed(c.Text, c.Base, c.Base));
        // Every edge of a bevel in the text colour: a shade of the face would vanish into it.
        for (const QPalette::ColorRole edge :
            {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            palette.setColor(group, edge, buttonText);
    }
    return palette;
}

void Apply()
{
    const TAsked& asked = Asked();
    if (asked.Variant == TVariant::None)
        return;
    active = true;
    // A platform theme that passes the desktop's colours gives a palette other than the style's own
    // (Qt 6.8's gtk3 theme does, Qt 6.4's passes none; KDE's themes do).
    const QPalette toolkit = QGuiApplication::palette();
    const bool passed = toolkit != QApplication::style()->standardPalette();
    QApplication::setStyle(new OutlinedStyle(QApplication::style()->name()));
    QApplication::setPalette(PaletteFor(toolkit, passed, asked));
}

bool Active()
{
    return active;
}

} // namespace HighContrast
