// Times, in process, building and first rendering a window, one 下一步 or 上一步 press with the
// repaint it asks for, the first and a later missing-answer box (shown, painted, closed) and the
// press that reaches the conclusion: Tavrune's main window, with --stock the same window of stock
// widgets, with --bare a window holding one label, the toolkit's floor. Under callgrind,
// --toggle-collect=*NextPress* (and *FirstBox*, *LaterBox*, *ConclusionPress*) counts the
// instructions of those measured actions alone.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "app/Unit1.h"
#include "desktop/FontConfiguration.h"
#include "app/tests/ExpectedWindow.h"
#include "bench/StockWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int questions = 9;
constexpr int laterBoxes = 4;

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

// The click, then whatever it left in the event queue: the repaint of what it changed, and only that.
void PressAndSettle(const std::function<void()>& press)
{
    press();
    QCoreApplication::processEvents();
}

[[gnu::noinline]] long long NextPress(const std::function<void()>& press)
{
    const auto start = Clock::now();
    PressAndSettle(press);
    return NsSince(start);
}

[[gnu::noinline]] long long ConclusionPress(const std::function<void()>& press)
{
    const auto start = Clock::now();
    PressAndSettle(press);
    return NsSince(start);
}

// A box's press returns once the box has painted and closed.
[[gnu::noinline]] long long FirstBox(const std::function<void()>& press)
{
    const auto start = Clock::now();
    PressAndSettle(press);
    return NsSince(start);
}

[[gnu::noinline]] long long LaterBox(const std::function<void()>& press)
{
    const auto start = Clock::now();
    PressAndSettle(press);
    return NsSince(start);
}

// Closes every dialog as soon as its first paint is over, as a user's Enter would, but at once.
class BoxCloser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isVisible())
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

// Until the window has the focus back from a box, so that the window manager's replies fall on no measured press.
void WaitActive(QWidget& window)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (QApplication::activeWindow() != &window && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

[[gnu::noinline]] long long PreviousPress(const std::function<void()>& press)
{
    const auto start = Clock::now();
    PressAndSettle(press);
    return NsSince(start);
}

// What a run measures of one window: how to build it, and how to walk the quiz once forward and back.
struct Subject {
    std::function<QWidget*()> Build;
    std::function<void(int question, bool last, bool measured, long long& total)> Next;
    std::function<void(long long (*timed)(const std::function<void()>&), long long& total)> Box;
    std::function<void(bool measured, long long& total)> Previous;
    std::function<bool()> AtConclusion;
    std::function<bool()> AtStart;
};

int Run(const Subject& subject, int roundTrips)
{
    auto start = Clock::now();
    std::unique_ptr<QWidget> window(subject.Build());
    const long long build = NsSince(start);
    start = Clock::now();
    const QPixmap firstFrame = window->grab();
    const long long firstRender = NsSince(start);
    ShowAndWait(*window);

    // On question 1 with no answer chosen, 下一步 asks for one.
    BoxCloser closer;
    qApp->installEventFilter(&closer);
    long long firstBox = 0;
    long long laterBox = 0;
    subject.Box(FirstBox, firstBox);
    WaitActive(*window);
    // A single box's count moves with the order in which the window manager's replies arrive.
    for (int box = 0; box < laterBoxes; ++box) {
        subject.Box(LaterBox, laterBox);
        WaitActive(*window);
    }
    qApp->removeEventFilter(&closer);

    long long nextTotal = 0;
    long long conclusionTotal = 0;
    long long previousTotal = 0;
    // One untimed round trip first fills the toolkit's caches.
    for (int trip = 0; trip <= roundTrips; ++trip) {
        const bool measured = trip > 0;
        for (int q = 0; q < questions; ++q)
            subject.Next(trip + q, q + 1 == questions, measured, q + 1 < questions ? nextTotal : conclusionTotal);
        // A press that met no answer would have stopped short of the conclusion.
        if (!subject.AtConclusion()) {
            std::fputs("next_press: the presses did not reach the conclusion\n", stderr);
            return 1;
        }
        for (int q = 0; q < questions; ++q)
            subject.Previous(measured, previousTotal);
        if (!subject.AtStart()) {
            std::fputs("next_press: the presses did not return to question 1\n", stderr);
            return 1;
        }
    }
    const int presses = roundTrips * (questions - 1);
    std::printf("build-ns %lld\nfirst-render-ns %lld\nnext-press-ns %lld\nprevious-press-ns %lld\npresses %d\n"
                "conclusion-ns %lld\nconclusions %d\nfirst-box-ns %lld\nlater-box-ns %lld\nlater-boxes %d\n",
        build, firstRender, nextTotal / presses, previousTotal / (roundTrips * questions), presses,
        conclusionTotal / roundTrips, roundTrips, firstBox, laterBox / laterBoxes, laterBoxes);
    return firstFrame.isNull() ? 1 : 0;
}

void Press(bool measured, long long& total, long long (*timed)(const std::function<void()>&),
    const std::function<void()>& press)
{
    if (measured)
        total += timed(press);
    else
        PressAndSettle(press);
}

// The controls a quiz walk presses, in either quiz window.
struct QuizControls {
    QAbstractButton* FirstAnswer;
    QAbstractButton* SecondAnswer;
    QAbstractButton* PreviousButton;
    QAbstractButton* NextButton;
};

Subject QuizWindow(std::function<std::pair<QWidget*, QuizControls>()> build)
{
    auto c = std::make_shared<QuizControls>();
    return {
        .Build =
            [build, c] {
                auto [window, controls] = build();
                *c = controls;
                return window;
            },
        .Next =
            [c](int question, bool last, bool measured, long long& total) {
                // Alternate the answers so that every verdict is drawn in turn.
                (question % 2 == 0 ? c->FirstAnswer : c->SecondAnswer)->setChecked(true);
                QCoreApplication::processEvents(); // the answer's own repaint comes before the press
                Press(measured, total, last ? ConclusionPress : NextPress,
                    [c] { c->NextButton->click(); });
            },
        .Box = [c](long long (*timed)(const std::function<void()>&),
                   long long& total) { total += timed([c] { c->NextButton->click(); }); },
        .Previous
        = [c](bool measured,
              long long& total) { Press(measured, total, PreviousPress, [c] { c->PreviousButton->click(); }); },
        .AtConclusion = [c] { return !c->FirstAnswer->isVisible() && !c->NextButton->isEnabled(); },
        .AtStart = [c] { return !c->PreviousButton->isEnabled() && c->FirstAnswer->isVisible(); },
    };
}

Subject Tavrune()
{
    return QuizWindow([] {
        auto* f = new TForm1;
        // The program reads its icon once the first frame is out (TApplication::Run), before any press.
        QObject::connect(f, &TForm::FirstFrameShown, f, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/tavrune.ico"))); });
        f->Create();
        return std::pair<QWidget*, QuizControls>(f, {f->r1, f->r2, f->BitBtn1, f->BitBtn2});
    });
}

Subject Stock()
{
    return QuizWindow([] {
        auto* w = new StockWindow;
        return std::pair<QWidget*, QuizControls>(
            w, {w->FirstAnswer, w->SecondAnswer, w->PreviousButton, w->NextButton});
    });
}

Subject Bare()
{
    // Two lines of the quiz's length, swapped on every press.
    static const QString lines[]
        = {QStringLiteral("你是否经常主动给朋友打电话？"), QStringLiteral("当朋友遇到困难时，你会主动帮忙吗？")};
    auto label = std::make_shared<QLabel*>(nullptr);
    auto owner = std::make_shared<QWidget*>(nullptr);
    return {
        .Build =
            [label, owner] {
                auto* window = new QWidget;
                window->setFixedSize(ClientWidth, ClientHeight);
                QFont font;
                font.setFamilies({QStringLiteral("AR PL UMing CN")});
                font.setPixelSize(12);
                font.setStyleStrategy(QFont::NoAntialias);
                window->setFont(font);
                *label = new QLabel(lines[0], window);
                *owner = window;
                // Where the question stands in Tavrune's window.
                const TExpectedControl& panel = ExpectedControl("Panel1");
                const TExpectedControl& body = ExpectedControl("Label1");
                (*label)->setGeometry(panel.Left + body.Left, panel.Top + body.Top, body.Width, body.Height);
                return window;
            },
        .Next =
            [label](int question, bool last, bool measured, long long& total) {
                Press(measured, total, last ? ConclusionPress : NextPress,
                    [l = *label, question] { l->setText(lines[(question + 1) % 2]); });
            },
        // The toolkit's own box with the same texts.
        .Box =
            [owner](long long (*timed)(const std::function<void()>&), long long& total) {
                total += timed([w = *owner] {
                    QMessageBox::critical(w, QString::fromUtf8(MissingAnswerTitle.data(), MissingAnswerTitle.size()),
                        QString::fromUtf8(MissingAnswerText.data(), MissingAnswerText.size()));
                });
            },
        .Previous =
            [label](bool measured, long long& total) {
                Press(
                    measured, total, PreviousPress, [l = *label] { l->setText(lines[l->text() == lines[0] ? 1 : 0]); });
            },
        .AtConclusion = [] { return true; },
        .AtStart = [] { return true; },
    };
}

} // namespace

int main(int argc, char* argv[])
{
    Subject (*subject)() = Tavrune;
    int roundTrips = 100;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0)
            subject = Bare;
        else if (std::strcmp(argv[i], "--stock") == 0)
            subject = Stock;
        else if (std::strcmp(argv[i], "--round-trips") == 0 && i + 1 < argc)
            roundTrips = std::max(1, std::atoi(argv[++i]));
    }
    // As the program's own start-up does before the toolkit's.
    if (subject == Tavrune)
        UseFontConfiguration();
    QApplication app(argc, argv);
    return Run(subject(), roundTrips);
}
