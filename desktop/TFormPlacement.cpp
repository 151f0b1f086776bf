// Centring a form's frame on the screen, and the state it is first shown in.
#include "desktop/TFormPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "desktop/RunningQt.h"

TFormPlacement::TFormPlacement(QWidget* form)
    : QObject(form)
    , form_(form)
{
    form_->installEventFilter(this);
    FollowScreen(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        FollowScreen(screen);
        KeepOnScreen();
    });
}

void TFormPlacement::FollowScreen(QScreen* screen)
{
    disconnect(screenChanged_);
    if (screen)
        screenChanged_ = connect(screen, &QScreen::availableGeometryChanged, this, &TFormPlacement::KeepOnScreen);
}

void TFormPlacement::KeepOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !form_->isVisible() || form_->windowState() != Qt::WindowNoState)
        return;
    if (form_->pos() == placedAt_) {
        CentreOnScreen();
        return;
    }
    // Moved by the user: only as far as it takes to be whole on the screen, title bar first.
    const QRect area = screen->availableGeometry();
    const QRect frame = form_->frameGeometry();
    const QPoint inside(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
        std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (inside == frame.topLeft())
        return;
    if (QWindow* window = form_->windowHandle())
        window->setFramePosition(inside);
    else
        form_->move(inside);
}

QPoint TFormPlacement::CentredFramePosition() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return form_->pos();
    // The frame is what is centred; before the window manager has framed the
    // window its frame is the client area, so this runs again once it has.
    // Measured around the fixed client size: a window on its way back from
    // maximised may still have the larger size.
    const QRect area = screen->availableGeometry();
    const QSize frame = form_->minimumSize() + (form_->frameGeometry().size() - form_->size());
    // A frame larger than the screen keeps its title bar and left edge on it, so that
    // the user can still take hold of the window and move it.
    return {area.x() + std::max(0, (area.width() - frame.width()) / 2),
        area.y() + std::max(0, (area.height() - frame.height()) / 2)};
}

void TFormPlacement::CentreOnScreen()
{
    placedAt_ = CentredFramePosition();
    // Through the frame position, so that the window keeps north-west gravity for later moves.
    if (QWindow* window = form_->windowHandle())
        window->setFramePosition(placedAt_);
    else
        form_->move(placedAt_);
}

void TFormPlacement::ShowFirst(TWindowShowState state)
{
    holdsFixedSize_ = QGuiApplication::platformName() == u"wayland" && RunningQtAtLeast(6, 7);
    CentreOnScreen();
    switch (state) {
    case TWindowShowState::Normal:
        form_->show();
        break;
    case TWindowShowState::Maximized:
        // Only a launch may maximise: the user still cannot resize.
        form_->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        form_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form_->showMaximized();
        break;
    case TWindowShowState::MinimizedNoActivate:
        form_->setAttribute(Qt::WA_ShowWithoutActivating, true);
        form_->showMinimized();
        // A Wayland compositor ignores a request to minimise a window that it has not shown yet.
        minimiseOnceShown_ = QGuiApplication::platformName() == u"wayland";
        break;
    }
}

void TFormPlacement::FirstFrameShown()
{
    // The first frame is committed, and so shown, before the request.
    if (minimiseOnceShown_)
        form_->setWindowState(form_->windowState() | Qt::WindowMinimized);
    // By the first frame the window manager has framed the window: centre the frame,
    // unless someone has moved the window since it was placed.
    if (form_->windowState() == Qt::WindowNoState && form_->frameGeometry().size() != form_->size()
        && form_->pos() == placedAt_)
        CentreOnScreen();
}

bool TFormPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != form_)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        // By the time the restored window paints, the window manager has framed it in its normal size.
        if (centreWhenPainted_ && form_->windowState() == Qt::WindowNoState) {
            centreWhenPainted_ = false;
            QMetaObject::invokeMethod(
                this, [this] { CentreOnScreen(); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::Move:
        // Where the window was placed but its frame has changed since, as when the
        // window manager takes away the resize handle it gave a maximised window.
        if (form_->windowState() == Qt::WindowNoState && form_->pos() == placedAt_
            && CentredFramePosition() != placedAt_)
            CentreOnScreen();
        break;
    case QEvent::Resize:
        // Qt's Wayland platform from 6.7 on takes any size the compositor configures, also
        // one outside a fixed-size window's limits (sway 1.10 configures the old client size
        // when the program takes over the title bar, which cut off the bottom row of controls);
        // up to 6.6 it held the window to its limits itself. The form goes back to its size.
        if (holdsFixedSize_ && form_->windowState() == Qt::WindowNoState
            && form_->minimumSize() == form_->maximumSize() && form_->size() != form_->minimumSize()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (form_->windowState() == Qt::WindowNoState && form_->size() != form_->minimumSize())
                        form_->resize(form_->minimumSize());
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowStateChange:
        // A window opened maximised goes back to its fixed size once restored, and
        // to the centre: the window manager never saw it placed in its normal size.
        if (!form_->isMaximized() && form_->maximumSize() != form_->minimumSize()) {
            form_->setFixedSize(form_->minimumSize());
            centreWhenPainted_ = true;
        }
        // Where the toolkit draws the title bar itself (Wayland), its maximise
        // button cannot be hidden (Qt 6.4 and 6.8); a press on it is undone.
        if (form_->isMaximized() && form_->maximumSize() == form_->minimumSize()) {
            QMetaObject::invokeMethod(
                this, [this] { form_->setWindowState(form_->windowState() & ~Qt::WindowMaximized); },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}
