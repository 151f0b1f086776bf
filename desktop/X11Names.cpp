// WM_NAME and WM_ICON_NAME through the X connection that Qt's xcb platform already holds.
#include "desktop/X11Names.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <iconv.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// STRING is predefined; the other two types are asked of the server once per connection, not
// on every step's new title.
xcb_atom_t TypeAtom(xcb_connection_t* connection, const char* type)
{
    if (std::strcmp(type, "STRING") == 0)
        return XCB_ATOM_STRING;
    struct Known {
        xcb_connection_t* Connection = nullptr;
        xcb_atom_t CompoundText = XCB_ATOM_NONE;
        xcb_atom_t Utf8String = XCB_ATOM_NONE;
    };
    static Known known;
    if (known.Connection != connection)
        known = {connection, InternAtom(connection, "COMPOUND_TEXT"), InternAtom(connection, "UTF8_STRING")};
    return std::strcmp(type, "COMPOUND_TEXT") == 0 ? known.CompoundText : known.Utf8String;
}

// The GB2312 bytes of a run of characters, each two bytes with the high bits set as in EUC-CN; none
// if GB2312 lacks one of them. One conversion per run: a title is converted on every step.
std::optional<QByteArray> Gb2312Of(std::span<const uint> run)
{
    // UCS-4 is built into the C library; UTF-32 would load one more module.
    static const iconv_t encoder = iconv_open("GB2312", "UCS-4LE");
    if (encoder == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(run.size() * 4, '\0');
    for (std::size_t i = 0; i < run.size(); ++i) {
        for (std::size_t b = 0; b < 4; ++b)
            in[i * 4 + b] = static_cast<char>((run[i] >> (8 * b)) & 0xFF);
    }
    QByteArray out(static_cast<qsizetype>(run.size() * 2 + 2), '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = static_cast<size_t>(in.size());
    size_t outLeft = static_cast<size_t>(out.size());
    iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    if (iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0
        || outPtr - out.data() != static_cast<std::ptrdiff_t>(run.size() * 2))
        return std::nullopt;
    out.truncate(outPtr - out.data());
    return out;
}

// A name as ICCCM text: STRING when it is all Latin-1, COMPOUND_TEXT when it is all Latin-1
// and GB2312 (the Chinese set that X's compound text carries), UTF8_STRING otherwise.
struct X11Text {
    const char* Type;
    QByteArray Bytes;
};

X11Text EncodeX11Text(const QString& name)
{
    bool latin1 = true;
    for (const QChar c : name)
        latin1 = latin1 && c.unicode() < 0x100;
    if (latin1)
        return {"STRING", name.toLatin1()};
    // Compound text starts with ASCII on the left half and Latin-1 on the right; Chinese takes
    // the right half after the escape that designates GB2312 there, Latin-1 after its own.
    static constexpr char DesignateGb2312[] = "\x1b$)A";
    static constexpr char DesignateLatin1[] = "\x1b-A";
    QByteArray compound;
    compound.reserve(name.size() * 2 + 16);
    bool chineseHalf = false;
    const auto characters = name.toUcs4();
    for (qsizetype i = 0; i < characters.size();) {
        const uint character = characters[i];
        if (character < 0x80) {
            compound += static_cast<char>(character);
            ++i;
        } else if (character < 0x100) {
            if (chineseHalf)
                compound += DesignateLatin1;
            chineseHalf = false;
            compound += static_cast<char>(character);
            ++i;
        } else {
            qsizetype end = i;
            while (end < characters.size() && characters[end] >= 0x100)
                ++end;
            const std::optional<QByteArray> gb
                = Gb2312Of(std::span(characters.constData() + i, static_cast<std::size_t>(end - i)));
            // Desktops read UTF-8 where compound text cannot say it.
            if (!gb)
                return {"UTF8_STRING", name.toUtf8()};
            if (!chineseHalf)
                compound += DesignateGb2312;
            chineseHalf = true;
            compound += *gb;
            i = end;
        }
    }
    return {"COMPOUND_TEXT", compound};
}

void SetName(QWindow* window, xcb_atom_t property, const QString& name)
{
    if (!window || QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const X11Text text = EncodeX11Text(name);
    const xcb_atom_t type = TypeAtom(connection, text.Type);
    if (type == XCB_ATOM_NONE)
        return;
    // Queued after what Qt has just written through Xlib on the same connection, so it stays.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property,
        type, 8, static_cast<uint32_t>(text.Bytes.size()), text.Bytes.constData());
    xcb_flush(connection);
}

} // namespace

void SetX11IconName(QWindow* window, const QString& name)
{
    SetName(window, XCB_ATOM_WM_ICON_NAME, name);
}

void KeepX11WindowNames()
{
    class Keeper : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
                auto* widget = qobject_cast<QWidget*>(watched);
                if (widget && widget->isWindow() && widget->testAttribute(Qt::WA_WState_Created))
                    SetName(widget->windowHandle(), XCB_ATOM_WM_NAME, widget->windowTitle());
            }
            return false;
        }
    };
    if (QGuiApplication::platformName() == QLatin1StringView("xcb"))
        qApp->installEventFilter(new Keeper(qApp));
}
