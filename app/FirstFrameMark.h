// Benchmark aid: with TAVRUNE_BENCH_MARK set, a window's first frame prints
// "first-paint <CLOCK_MONOTONIC ns>" on standard error; set to "exit", the
// process then ends at once, so that an instruction count stops there too.
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

class FirstFrameMark : public QObject {
public:
    // Watches `window` when the variable is set; does nothing otherwise.
    static void InstallOn(QWidget* window)
    {
        if (std::getenv("TAVRUNE_BENCH_MARK"))
            window->installEventFilter(new FirstFrameMark(window));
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
    explicit FirstFrameMark(QObject* parent)
        : QObject(parent)
    {
    }

    static void Mark()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
        if (std::strcmp(std::getenv("TAVRUNE_BENCH_MARK"), "exit") == 0)
            _exit(0);
    }
};
