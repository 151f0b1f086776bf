// The application object over QApplication.
#include "components/TApplication.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ranges>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xproto.h>

#include "desktop/FontConfiguration.h"
#include "desktop/HighContrast.h"
#include "desktop/OutOfMemory.h"
#include "components/TextCodec.h"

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

// While the toolkit starts, its messages are held back: when it cannot open a
// display it would print several lines and abort with a core dump, and the
// user should see one line and a plain failure instead.
struct HeldMessage {
    QtMsgType Type;
    std::string Category;
    std::string Text;
};

QtMessageHandler previousHandler = nullptr;
bool starting = false;
std::string platforms; // the list the toolkit tries, in order
char platformOption[] = "-platform";
std::vector<HeldMessage> heldMessages;

bool Tries(std::string_view platform)
{
    for (std::size_t start = 0; start <= platforms.size();) {
        std::size_t end = platforms.find(';', start);
        if (end == std::string::npos)
            end = platforms.size();
        const std::string_view entry = std::string_view(platforms).substr(start, end - start);
        if (entry.substr(0, entry.find(':')) == platform)
            return true;
        start = end + 1;
    }
    return false;
}

std::string FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The display platforms of the choice above, and the Debian package of each plugin.
struct DisplayPlatform {
    const char* Plugin;
    const char* Name;
    const char* Variable;
    const char* Package;
};

// clang-format off
constexpr DisplayPlatform displayPlatforms[] = {
    // plugin     name       variable            package
    {"xcb",       "X11",     "DISPLAY",          "libqt6gui6"},
    {"wayland",   "Wayland", "WAYLAND_DISPLAY",  "qt6-wayland"},
};
// clang-format on

// Why one platform of the list failed: the toolkit reports each failed attempt
// with a line of its plugin loader, after the platform's own complaints.
std::string Complaint(const DisplayPlatform& platform)
{
    const std::string quoted = std::string("Qt platform plugin \"") + platform.Plugin + "\"";
    std::string first;
    for (const HeldMessage& held : heldMessages) {
        if (held.Category != "qt.qpa.plugin") {
            if (first.empty())
                first = FirstLine(held.Text);
            continue;
        }
        if (held.Text.find(quoted) == std::string::npos) {
            first.clear();
            continue;
        }
        if (held.Text.starts_with("Could not find"))
            return std::string("its platform plugin is not installed (package ") + platform.Package + ")";
        // Found, but gave up before saying why: the library itself did not load (it is
        // damaged, or there is too little memory to map it).
        if (first.empty())
            return "its platform plugin could not be loaded";
        return first;
    }
    return {};
}

// What failed, per display platform tried: "X11 (:0): could not connect...; Wayland (wayland-0): ...";
// empty when none was tried.
std::string WhyNoDisplay()
{
    std::string why;
    bool named = false;
    for (const DisplayPlatform& platform : displayPlatforms) {
        if (!Tries(platform.Plugin))
            continue;
        const char* display = std::getenv(platform.Variable);
        named = named || (display && *display);
        const std::string complaint = Complaint(platform);
        why += (why.empty() ? "" : "; ") + std::string(platform.Name) + " ("
            + (display && *display ? display : std::string(platform.Variable) + " not set") + ")"
            + (complaint.empty() ? "" : ": " + complaint);
    }
    if (why.empty()) // another platform, named by the user
        return why;
    return named ? why : "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// Ends the start-up with one line on standard error and a plain failure.
[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::fflush(stderr);
    _exit(EXIT_FAILURE);
}

// What a platform that the user named said last before it gave up; its fatal text is
// either a page of advice or a bare "EGL error", and its chatter ("Opened display") no cause.
std::string LastComplaint(const QString& fatal)
{
    for (const HeldMessage& held : std::ranges::reverse_view(heldMessages)) {
        if (held.Type == QtWarningMsg || held.Type == QtCriticalMsg)
            return FirstLine(held.Text);
    }
    return FirstLine(fatal.toStdString());
}

// What a platform that started without a screen said first: its later lines only
// report the failure. The note of a missing XDG_RUNTIME_DIR is the session's, not the cause.
std::string FirstComplaint(const QString& fallback)
{
    for (const HeldMessage& held : heldMessages) {
        if ((held.Type == QtWarningMsg || held.Type == QtCriticalMsg) && !held.Text.starts_with("QStandardPaths:"))
            return FirstLine(held.Text);
    }
    return FirstLine(fallback.toStdString());
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The toolkit waits for its threads (the X event reader, the D-Bus connection): one
    // that could not be made would leave the program hanging with no window.
    static const QString noThread = u"QThread::start: Thread creation error"_qs;
    // Out of memory inside the X library breaks the connection: the toolkit would
    // blame the server.
    if (message.startsWith(u"The X11 connection broke"_qs) && AddressSpaceExhausted())
        OutOfMemory();
    if (message.startsWith(noThread)) {
        if (AddressSpaceExhausted())
            OutOfMemory();
        Fail("cannot start a thread" + message.sliced(noThread.size()).toStdString());
    }
    if (!starting) {
        previousHandler(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.category ? context.category : "", message.toStdString()});
        return;
    }
    // With the address space spent, whatever the toolkit blames (a keymap it could not
    // compile, a display it could not open) is for want of memory.
    if (AddressSpaceExhausted())
        OutOfMemory();
    const std::string why = WhyNoDisplay();
    if (!why.empty())
        Fail("cannot open a display: " + why);
    Fail("cannot start the platform \"" + platforms + "\": " + LastComplaint(message));
}

// QT_SCALE_FACTOR beyond this, or not above 0, breaks the toolkit's painting: a window
// hundreds of times the screen, or one of negative size.
constexpr double MaxScaleFactor = 16;

void CheckScaleFactor()
{
    const QByteArray text = qgetenv("QT_SCALE_FACTOR");
    if (text.isEmpty())
        return;
    bool number = false;
    const double factor = text.toDouble(&number);
    if (!number || !(factor > 0 && factor <= MaxScaleFactor))
        Fail("QT_SCALE_FACTOR=" + text.toStdString() + " is no usable scale factor (a number above 0, at most 16)");
}

// A launcher may start the program with standard streams closed. The next file opened
// would take a closed stream's number, and with standard error that is the toolkit's
// X connection, into which every warning would then be written.
void OpenClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

// The toolkit does not notice when another client destroys one of its windows: a
// destroyed message box would hold the application modal for ever, and a destroyed
// main window would leave the process running with no window at all.
class DestroyedWindowWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Only a window's own notice: its parent's would name a child.
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY || event->event != event->window)
            return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() != event->window)
                continue;
            if (window == Application->MainForm()) {
                std::fprintf(
                    stderr, "%s: the main window was destroyed by another program\n", program_invocation_short_name);
                std::fflush(stderr);
                QCoreApplication::exit(EXIT_FAILURE);
            } else {
                window->close();
            }
        }
        return false;
    }
};

QMessageBox::Icon IconOf(int flags)
{
    return (flags & 0xF0) == MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::NoIcon;
}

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
    OpenClosedStandardStreams();
    InstallOutOfMemoryGuard();
    // A write to a pipe that nobody reads fails instead of killing the process, so that
    // a start-up error on such a standard error still ends with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    showState_ = ShowStateFromArguments(argc, argv);
    // The toolkit sees only the program's name: no argument may change what it does.
    argv_ = {argc > 0 ? argv[0] : const_cast<char*>("tavrune"), nullptr};
    argc_ = 1;

    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    platforms = named.isEmpty() ? PlatformChoice() : named.toStdString();
    if (named.isEmpty()) {
        argv_.insert(argv_.end() - 1, {platformOption, platforms.data()});
        argc_ = 3;
    }

    CheckScaleFactor();
    UseFontConfiguration();
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    starting = true;
    qt_ = std::make_unique<QApplication>(argc_, argv_.data());
    starting = false;
    // A platform may start without a screen (linuxfb without a frame buffer); the
    // toolkit would abort on the first window.
    if (!QGuiApplication::primaryScreen())
        Fail("cannot start the platform \"" + QGuiApplication::platformName().toStdString()
            + "\": it has no screen (" + FirstComplaint(u"no screen found"_qs) + ")");
    // The complaints of the platforms tried before the one that worked are no news.
    auto news = heldMessages.begin();
    for (auto held = heldMessages.begin(); held != heldMessages.end(); ++held) {
        if (held->Category == "qt.qpa.plugin" && held->Text.starts_with("Could not"))
            news = held + 1;
    }
    for (const HeldMessage& held : std::ranges::subrange(news, heldMessages.end())) {
        const QByteArray category = QByteArray::fromStdString(held.Category);
        previousHandler(held.Type, QMessageLogContext(nullptr, 0, nullptr, category.constData()),
            QString::fromStdString(held.Text));
    }
    heldMessages.clear();
    HighContrast::Apply();

    // The toolkit's own texts, such as a message box's buttons, in the desktop's language.
    translator_ = std::make_unique<QTranslator>();
    if (translator_->load(QLocale(), u"qtbase"_qs, u"_"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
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
        DestroyedWindowWatch watch;
        qt_->installNativeEventFilter(&watch);
        mainForm_->ShowFirst(showState_);
        if (showState_ == TWindowShowState::MinimizedNoActivate)
            StartUpDone(); // no frame until the user restores it
        exitCode = QApplication::exec();
        qt_->removeNativeEventFilter(&watch);
    }
    if (QGuiApplication::platformName() == u"wayland") {
        // Qt 6.4's Wayland platform can hang for good while it closes its connection
        // (its two reading threads each wait for the other), and nothing is left to
        // save or release that the system does not take back: the process ends here.
        std::fflush(nullptr);
        _exit(exitCode);
    }
    Terminate();
    return exitCode;
}

void TApplication::MessageBox(std::string_view text, std::string_view caption, int flags)
{
    QMessageBox box(IconOf(flags), DecodeText(caption), DecodeText(text), QMessageBox::Ok, mainForm_);
    box.setWindowModality(Qt::ApplicationModal);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

void TApplication::Terminate()
{
    forms_.clear();
    mainForm_ = nullptr;
    translator_.reset();
    qt_.reset();
}
