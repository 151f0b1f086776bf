// Resizing a form's picture after the screen's scale changes (Qt 6.4).
#include "desktop/TFormRescale.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TFormRescale::TFormRescale(QWidget* form)
    : QObject(form)
    , form_(form)
{
    Follow(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](const QScreen* screen) {
        Follow(screen);
        Redraw();
    });
}

void TFormRescale::Follow(const QScreen* screen)
{
    disconnect(dpiChanged_);
    // Queued: the toolkit scales the window only once every receiver has heard of the change.
    if (screen)
        dpiChanged_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TFormRescale::Redraw,
            Qt::QueuedConnection);
}

void TFormRescale::Redraw()
{
    QBackingStore* store = form_->backingStore();
    if (!store || form_->devicePixelRatioF() == ratio_)
        return;
    ratio_ = form_->devicePixelRatioF();
    // The same size in the form's own units; the toolkit turns it into the new native size.
    store->resize(form_->size());
    for (QWidget* widget : form_->findChildren<QWidget*>())
        widget->update();
    form_->update();
}
