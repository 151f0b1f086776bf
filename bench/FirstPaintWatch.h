// The benchmark's stock windows have no form to tell of their first frame: this watch marks it
// (FirstFrameMark) once their first paint is out, as the form's signal does for Tavrune.
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include "app/FirstFrameMark.h"

class FirstPaintWatch : public QObject {
public:
    // Watches `window` when the benchmark asks for the mark; does nothing otherwise.
    static void InstallOn(QWidget* window)
    {
        if (FirstFrameMark::Wanted())
            window->installEventFilter(new FirstPaintWatch(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so that it runs once the children are painted and the frame is flushed.
            QMetaObject::invokeMethod(this, &FirstFrameMark::Mark, Qt::QueuedConnection);
        }
        return false;
    }

private:
    explicit FirstPaintWatch(QObject* parent)
        : QObject(parent)
    {
    }
};
