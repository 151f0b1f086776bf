// The application object over QApplication.
#include "components/TApplication.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "components/TextCodec.h"
#include "desktop/DestroyedWindowWatch.h"
#include "desktop/FontConfiguration.h"
#include "desktop/HighContrast.h"
#include "desktop/OutOfMemory.h"
#include "desktop/ScaleSettings.h"
#include "desktop/SessionServices.h"
#include "desktop/StartupDiagnosis.h"
#include "desktop/ToolkitMessages.h"
#include "desktop/WaylandTeardown.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// X11 first, also on a Wayland desktop (through XWayland): there the program
// centres its own window, keeps maximising off, starts minimised without taking
// the focus and hands its icon to the window manager, none of which Wayland
// lets a client do. The native Wayland platform is the fallback where no X
// server answers. A platform that the user names in QT_QPA_PLATFORM wins.
std::string PlatformChoice()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland ? "xcb;wayland" : "xcb";
}

char platformOption[] = "-platform";

QMessageBox::Icon IconOf(int flags)
{
    return (flags & 0xF0) == MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::NoIcon;
}

// A box kept for its next showing. Closing it gives up its native window, but the widget would stay
// the application's active window until a window manager activates another (without one, for ever);
// releasing the rest of its window leaves the application as deleting the box would.
class KeptMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void ReleaseWindow() { destroy(); }
};

} // namespace

// Never destroyed at exit: the toolkit ends the process with exit() from inside the event loop
// when the display goes away, and tearing the forms down then would pull the toolkit out from
// under them. Run tears everything down itself once the loop is over.
TApplication* const Application = new TApplication;

TWindowShowState ShowStateFromArguments(int argc, const char* const* argv)
{
    TWindowShowState state = TWindowShowState::Normal;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-iconic") == 0)
            state = TWindowShowState::MinimizedNoActivate;
        else if (std::strcmp(argv[i], "-maximized") == 0)
            state = TWindowShowState::Maximized;
    }
    return state;
}

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    Terminate();
}

void TApplication::Initialize(int argc, char** argv)
{
    if (qt_)
        return;
    showState_ = ShowStateFromArguments(argc, argv);
    // The toolkit sees only the program's name: no argument may change what it does.
    argv_ = {argc > 0 ? argv[0] : const_cast<char*>("tavrune"), nullptr};
    argc_ = 1;

    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    platforms_ = named.isEmpty() ? PlatformChoice() : named.toStdString();
    if (named.isEmpty()) {
        argv_.insert(argv_.end() - 1, {platformOption, platforms_.data()});
        argc_ = 3;
    }

    RefuseUnusableScaleSettings();
    LeaveOutSilentServices();
    UseFontConfiguration();
    WatchToolkitMessages();
    diagnosis_ = std::make_unique<StartupDiagnosis>(platforms_);
    qt_ = std::make_unique<QApplication>(argc_, argv_.data());
    diagnosis_->Started();
    HighContrast::Apply();

    // The toolkit's own texts, such as a message box's buttons, in the desktop's language.
    translator_ = std::make_unique<QTranslator>();
    if (translator_->load(QLocale(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator_.get());
    // A right-to-left language's translation would mirror the windows, whose texts are Chinese.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void TApplication::SetTitle(std::string_view title)
{
    title_ = title;
    // The name is the X11 window class and what taskbars show; it is never
    // appended to window titles, because no display name is set.
    QCoreApplication::setApplicationName(DecodeText(title_));
}

void TApplication::SetDesktopFileName(const QString& name)
{
    QGuiApplication::setDesktopFileName(name);
}

void TApplication::SetIcon(const QString& resource)
{
    icon_ = resource;
    if (mainForm_ && mainForm_->isVisible())
        ApplyIcon();
}

void TApplication::ApplyIcon()
{
    if (!icon_.isEmpty())
        QApplication::setWindowIcon(QIcon(icon_));
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) {
        mainForm_ = created;
        QObject::connect(created, &TForm::Closed, &QCoreApplication::quit);
    }
    created->Create();
}

int TApplication::Run()
{
    int exitCode = EXIT_SUCCESS;
    if (mainForm_) {
        mainForm_->SetTaskbarCaption(title_);
        // Decoding the icon would delay the first frame, so it follows it; a window
        // that starts minimised shows no frame but its icon at once.
        if (showState_ == TWindowShowState::MinimizedNoActivate)
            ApplyIcon();
        else
            QObject::connect(mainForm_, &TForm::FirstFrameShown, mainForm_, [this] {
                StartUpDone();
                ApplyIcon();
            });
        const DestroyedWindowWatch watch(mainForm_);
        mainForm_->ShowFirst(showState_);
        if (showState_ == TWindowShowState::MinimizedNoActivate)
            StartUpDone(); // no frame until the user restores it
        exitCode = QApplication::exec();
    }
    EndBeforeWaylandTeardownHangs(exitCode);
    Terminate();
    return exitCode;
}

void TApplication::MessageBox(std::string_view text, std::string_view caption, int flags)
{
    const QString title = DecodeText(caption);
    const QString message = DecodeText(text);
    const QMessageBox::Icon icon = IconOf(flags);
    // Owned by the main form, or before there is one by the active window, and kept there: the same
    // box again is the same widgets shown again, built, styled and laid out once (closing a box gives
    // up its window, so each showing has a window of its own). With no owner it goes once closed.
    QWidget* owner = mainForm_ ? mainForm_ : QApplication::activeWindow();
    if (box_
        && (box_->parentWidget() != owner || box_->windowTitle() != title || box_->text() != message
            || box_->icon() != icon))
        delete box_;
    if (!box_) {
        box_ = new KeptMessageBox(icon, title, message, QMessageBox::Ok, owner);
        box_->setWindowModality(Qt::ApplicationModal);
        box_->setEscapeButton(QMessageBox::Ok);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Orca 47 and later (Debian 13 has Orca 48 with Qt 6.8) read an alert's text from its description, or
        // else from its labels of at least three space-separated words, which a Chinese sentence never has.
        // Orca 43 (Debian 12, with Qt 6.4) reads the labels and then the description too, so twice; the
        // program cannot see which Orca listens, so the release's Qt decides.
        box_->setAccessibleDescription(message);
#endif
    }
    box_->exec();
    if (!box_) // its owner went while it was open
        return;
    if (owner)
        static_cast<KeptMessageBox*>(box_.data())->ReleaseWindow();
    else
        delete box_;
}

void TApplication::Terminate()
{
    delete box_;
    forms_.clear();
    mainForm_ = nullptr;
    translator_.reset();
    qt_.reset();
    diagnosis_.reset();
}
