// Times, in process, building and first rendering the main window and one 下一步 or 上一步 press
// with its repaint; with --bare, the same for a window holding one label, the toolkit's floor.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Round trips through the quiz after one untimed one, which fills the toolkit's caches.
constexpr int roundTrips = 100;
constexpr int questions = 9;

long long NsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

void ShowAndWait(QWidget& window)
{
    window.show();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

void Report(long long build, long long firstRender, long long nextTotal, long long previousTotal, int presses)
{
    std::printf("build-ns %lld\nfirst-render-ns %lld\nnext-press-ns %lld\nprevious-press-ns %lld\npresses %d\n", build,
        firstRender, nextTotal / presses, previousTotal / presses, presses);
}

// A press is the click, the repaint it asks for and whatever it left in the event queue.
template<class Press> long long TimePress(QWidget& window, Press press)
{
    const auto start = Clock::now();
    press();
    window.repaint();
    QCoreApplication::processEvents();
    return NsSince(start);
}

int RunTavrune()
{
    auto start = Clock::now();
    auto f = std::make_unique<TForm1>();
    f->Create();
    const long long build = NsSince(start);
    start = Clock::now();
    const QPixmap firstFrame = f->grab();
    const long long firstRender = NsSince(start);
    ShowAndWait(*f);

    long long nextTotal = 0;
    long long previousTotal = 0;
    for (int trip = 0; trip <= roundTrips; ++trip) {
        long long next = 0;
        long long previous = 0;
        for (int q = 0; q < questions; ++q) {
            // Alternate the answers so that every verdict is drawn in turn.
            ((trip + q) % 2 == 0 ? f->r1 : f->r2)->SetChecked(true);
            next += TimePress(*f, [&] { f->BitBtn2->click(); });
        }
        // A press that met no answer would have stopped short of the conclusion.
        if (f->r1->isVisible() || f->BitBtn2->isEnabled()) {
            std::fputs("next_press: the presses did not reach the conclusion\n", stderr);
            return 1;
        }
        for (int q = 0; q < questions; ++q)
            previous += TimePress(*f, [&] { f->BitBtn1->click(); });
        if (f->BitBtn1->isEnabled() || !f->r1->isVisible()) {
            std::fputs("next_press: the presses did not return to question 1\n", stderr);
            return 1;
        }
        if (trip > 0) {
            nextTotal += next;
            previousTotal += previous;
        }
    }
    Report(build, firstRender, nextTotal, previousTotal, roundTrips * questions);
    return firstFrame.isNull() ? 1 : 0;
}

int RunBare()
{
    // Two lines of the quiz's length, swapped on every press.
    const QString lines[]
        = {QStringLiteral("你是否经常主动给朋友打电话？"), QStringLiteral("当朋友遇到困难时，你会主动帮忙吗？")};
    auto start = Clock::now();
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(497, 273);
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    window->setFont(font);
    auto* label = new QLabel(lines[0], window.get());
    label->setGeometry(168, 72, 306, 57);
    const long long build = NsSince(start);
    start = Clock::now();
    const QPixmap firstFrame = window->grab();
    const long long firstRender = NsSince(start);
    ShowAndWait(*window);

    long long nextTotal = 0;
    long long previousTotal = 0;
    for (int trip = 0; trip <= roundTrips; ++trip) {
        long long next = 0;
        long long previous = 0;
        for (int q = 0; q < 2 * questions; ++q) {
            const long long ns = TimePress(*window, [&] { label->setText(lines[(q + 1) % 2]); });
            (q < questions ? next : previous) += ns;
        }
        if (trip > 0) {
            nextTotal += next;
            previousTotal += previous;
        }
    }
    Report(build, firstRender, nextTotal, previousTotal, roundTrips * questions);
    return firstFrame.isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    QApplication app(argc, argv);
    return bare ? RunBare() : RunTavrune();
}
