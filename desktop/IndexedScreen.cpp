// Drawing windows through the X connection on a screen of indexed colours.
#include "desktop/IndexedScreen.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

const xcb_screen_t* DefaultScreen(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data : nullptr;
}

// Asks the colour map for a cube of 6 × 6 × 6 colours and five more greys, as far as it has room
// (a map of fixed colours answers with its nearest), then reads back what every pixel value shows.
QList<QRgb> ColourTable(xcb_connection_t* connection, xcb_colormap_t colourMap, int cells)
{
    std::vector<xcb_alloc_color_cookie_t> asked;
    const auto ask = [&](int red, int green, int blue) {
        asked.push_back(xcb_alloc_color(connection, colourMap, static_cast<uint16_t>(red * 257),
            static_cast<uint16_t>(green * 257), static_cast<uint16_t>(blue * 257)));
    };
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue)
                ask(red * 51, green * 51, blue * 51);
    // Greys halfway between the cube's, for the controls' faces and shadows.
    for (int grey = 25; grey < 255; grey += 51)
        ask(grey, grey, grey);
    for (const xcb_alloc_color_cookie_t cookie : asked) {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_alloc_color_reply(connection, cookie, &error));
        std::free(error); // a full map: its nearest colours serve
    }


    std::vector<uint32_t> pixels(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        pixels[static_cast<std::size_t>(i)] = static_cast<uint32_t>(i);
    QList<QRgb> table(cells, qRgb(0, 0, 0));
    xcb_query_colors_reply_t* reply = xcb_query_colors_reply(connection,
        xcb_query_colors(connection, colourMap, static_cast<uint32_t>(cells), pixels.data()), nullptr);
    if (reply) {
        const xcb_rgb_t* colours = xcb_query_colors_colors(reply);
        const int count = std::min(cells, xcb_query_colors_colors_length(reply));
        for (int i = 0; i < count; ++i)
            table[i] = qRgb(colours[i].red >> 8, colours[i].green >> 8, colours[i].blue >> 8);
        std::free(reply);
    }
    return table;
}

class IndexedPainter : public QObject {
public:
    IndexedPainter(xcb_connection_t* connection, const xcb_screen_t* screen)
        : QObject(qApp)
        , connection_(connection)
        , colourMap_(screen->default_colormap)
        , depth_(screen->root_depth)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* window = WindowOf(watched);
        if (!window)
            return false;
        if (event->type() == QEvent::Show && watched == window)
            window->setUpdatesEnabled(false); // before the toolkit's first paint, which comes on exposure
        if (ChangesLooks(event->type()))
            Schedule(window);
        return false;
    }

private:
    static QWidget* WindowOf(QObject* watched)
    {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window();
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowHandle() == window)
                    return top;
            }
        }
        return nullptr;
    }

    static bool ChangesLooks(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::Resize:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::EnabledChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
            return true;
        default:
            return false;
        }
    }

    // Once the event that may change the window's look has been handled, and once a turn at most.
    void Schedule(QWidget* window)
    {
        if (!pending_.insert(window).second)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<QWidget>(window)] {
                pending_.erase(guarded.data());
                if (guarded)
                    Draw(guarded);
            },
            Qt::QueuedConnection);
    }

    void Draw(QWidget* window)
    {
        if (!window->isVisible() || !window->testAttribute(Qt::WA_WState_Created) || !window->windowHandle())
            return;
        const qreal ratio = window->devicePixelRatioF();
        QImage picture(window->size() * ratio, QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        // The toolkit draws only while updates are on; turned off again before its own paint comes.
        window->setUpdatesEnabled(true);
        window->render(&picture);
        window->setUpdatesEnabled(false);
        const auto target = static_cast<xcb_window_t>(window->winId());
        const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, TableOf(target), Qt::ThresholdDither);

        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, target, 0, nullptr);
        // Bands of rows, each within the largest request the server takes.
        const auto stride = static_cast<uint32_t>(indexed.bytesPerLine());
        const uint32_t maximum = xcb_get_maximum_request_length(connection_) * 4 - 64;
        const int rowsPerBand = std::max(1, static_cast<int>(maximum / stride));
        for (int top = 0; top < indexed.height(); top += rowsPerBand) {
            const int rows = std::min(rowsPerBand, indexed.height() - top);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc, static_cast<uint16_t>(indexed.width()),
                static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, depth_,
                stride * static_cast<uint32_t>(rows), indexed.constScanLine(top));
        }
        xcb_free_gc(connection_, gc);
        xcb_flush(connection_);
    }

    // The toolkit gives each window a colour map of its own, which the window manager installs
    // while the window has the focus, turning every other window's colours: the window takes the
    // screen's, where the toolkit has also allocated its colours.
    const QList<QRgb>& TableOf(xcb_window_t window)
    {
        const uint32_t shared = colourMap_;
        xcb_change_window_attributes(connection_, window, XCB_CW_COLORMAP, &shared);
        if (table_.isEmpty())
            table_ = ColourTable(connection_, colourMap_, 1 << depth_);
        return table_;
    }

    xcb_connection_t* connection_;
    xcb_colormap_t colourMap_;
    uint8_t depth_;
    QList<QRgb> table_;
    std::set<QWidget*> pending_;
};

} // namespace

bool PaintOnIndexedScreen()
{
    static const bool indexed = [] {
        xcb_connection_t* connection = Connection();
        const xcb_screen_t* screen = connection ? DefaultScreen(connection) : nullptr;
        if (!screen || screen->root_depth > 8)
            return false;
        qApp->installEventFilter(new IndexedPainter(connection, screen));
        return true;
    }();
    return indexed;
}
