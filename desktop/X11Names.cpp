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

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The two GB2312 bytes of one character, high bits set as in EUC-CN; none if GB2312 lacks it.
std::optional<QByteArray> Gb2312Of(char32_t character)
{
    static const iconv_t encoder = iconv_open("GB2312", "UTF-32LE");
    if (encoder == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[4] = {static_cast<char>(character & 0xFF), static_cast<char>((character >> 8) & 0xFF),
        static_cast<char>((character >> 16) & 0xFF), static_cast<char>(character >> 24)};
    char out[4] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    if (iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outPtr - out != 2)
        return std::nullopt;
    return QByteArray(out, 2);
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
    bool chineseHalf = false;
    for (const char32_t character : name.toUcs4()) {
        if (character < 0x80) {
            compound += static_cast<char>(character);
        } else if (character < 0x100) {
            if (chineseHalf)
                compound += DesignateLatin1;
            chineseHalf = false;
            compound += static_cast<char>(character);
        } else if (const std::optional<QByteArray> gb = Gb2312Of(character)) {
            if (!chineseHalf)
                compound += DesignateGb2312;
            chineseHalf = true;
            compound += *gb;
        } else {
            // Desktops read UTF-8 where compound text cannot say it.
            return {"UTF8_STRING", name.toUtf8()};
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
    const xcb_atom_t type = InternAtom(connection, text.Type);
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
