// The toolkit's floor: one window of Tavrune's client size with one Chinese line in its font.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Marks the first complete frame the same way Tavrune's form does, so both sides are timed alike.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (painted_)
            return;
        painted_ = true;
        if (std::getenv("TAVRUNE_BENCH_MARK")) {
            // Queued, so it runs once the children are painted and the frame is flushed.
            QMetaObject::invokeMethod(
                this,
                [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(
                        stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stderr);
                },
                Qt::QueuedConnection);
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(497, 273);
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);
    QLabel label(QStringLiteral("请尽可能诚实地回答每一个问题"), &window);
    label.move(159, 32);
    window.show();
    return QApplication::exec();
}
