// The application object over QApplication.
#include "components/TApplication.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "components/TextCodec.h"

namespace {

TApplication theApplication;

// While the toolkit starts, its messages are held back: when it cannot open a
// display it would print several lines and abort with a core dump, and the
// user should see one line and a plain failure instead.
QtMessageHandler previousHandler = nullptr;
bool starting = false;
std::vector<std::pair<QtMsgType, std::string>> heldMessages;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!starting) {
        previousHandler(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        heldMessages.emplace_back(type, message.toStdString());
        return;
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        display = std::getenv("DISPLAY");
    std::string cause = "cannot open a display";
    if (display && *display)
        cause += std::string(" (") + display + ")";
    else
        cause += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    // The toolkit's first complaint names the real cause; its fatal text is a page of advice.
    std::string detail = heldMessages.empty() ? message.toStdString() : heldMessages.front().second;
    detail = detail.substr(0, detail.find('\n'));
    detail.erase(detail.find_last_not_of(' ') + 1);
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, cause.c_str(), detail.c_str());
    std::fflush(stderr);
    _exit(EXIT_FAILURE);
}

QMessageBox::Icon IconOf(int flags)
{
    return (flags & 0xF0) == MB_ICONSTOP ? QMessageBox::Critical : QMessageBox::NoIcon;
}

} // namespace

TApplication* const Application = &theApplication;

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

    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    starting = true;
    qt_ = std::make_unique<QApplication>(argc_, argv_.data());
    starting = false;
    for (const auto& [type, text] : heldMessages)
        previousHandler(type, QMessageLogContext(), QString::fromStdString(text));
    heldMessages.clear();
    qInstallMessageHandler(previousHandler);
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
    QApplication::setWindowIcon(QIcon(resource));
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = created;
    created->Create();
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->ShowFirst(showState_);
        QApplication::exec();
    }
    Terminate();
    return 0;
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, int flags)
{
    QMessageBox box(IconOf(flags), DecodeText(caption), DecodeText(text), QMessageBox::Ok, mainForm_);
    box.setWindowModality(Qt::ApplicationModal);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

void TApplication::Terminate()
{
    forms_.clear();
    mainForm_ = nullptr;
    qt_.reset();
}
