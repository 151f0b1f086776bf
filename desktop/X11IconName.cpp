// WM_ICON_NAME through the X connection that Qt's xcb platform already holds.
#include "desktop/X11IconName.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// Waits for the server's answer, a full round trip. The 0 has the server create the atom if no
// client has yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

void SetX11IconName(QWindow* window, const QString& name)
{
    if (!window || QGuiApplication::platformName() != u"xcb"_s)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    // ICCCM text is Latin-1; other text goes as UTF-8, as desktops read it.
    bool latin1 = true;
    for (const QChar c : name)
        latin1 = latin1 && c.unicode() < 0x100;
    // One character above 0xFF switches the whole name: "é" (U+00E9) alone is the byte E9, but
    // "é€" goes as the five UTF-8 bytes C3 A9 E2 82 AC.
    const QByteArray bytes = latin1 ? name.toLatin1() : name.toUtf8();
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : InternAtom(connection, "UTF8_STRING");
    if (type == XCB_ATOM_NONE)
        return;
    // Format 8 makes the length a count of bytes, not characters. winId() creates the native
    // window if there is none yet.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
        XCB_ATOM_WM_ICON_NAME, type, 8, static_cast<uint32_t>(bytes.size()), bytes.constData());
    // xcb only buffers the request; without this the new name could wait there until something
    // else flushes.
    xcb_flush(connection);
}
