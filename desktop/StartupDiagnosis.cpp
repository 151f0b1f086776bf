// The start-up diagnosis: held messages, and what the program finds out itself about each display.
#include "desktop/StartupDiagnosis.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <ranges>
#include <system_error>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "desktop/OutOfMemory.h"
#include "desktop/ToolkitMessages.h"

void FailStartUp(std::string_view why)
{
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(why.size()), why.data());
    std::fflush(stderr);
    _exit(EXIT_FAILURE);
}

struct HeldMessage {
    QtMsgType Type;
    std::string Category;
    std::string Text;
};

// What the handler shares with the start-up: written on any thread that logs, so under its lock.
struct StartupDiagnosis::State {
    std::string Platforms;
    QtMessageHandler Previous = nullptr;
    State* Outer = nullptr; // a diagnosis that this one stands above (in the tests)
    std::mutex Lock;
    bool Holding = true;
    std::vector<HeldMessage> Held;

    std::vector<HeldMessage> Messages()
    {
        const std::scoped_lock locked(Lock);
        return Held;
    }
};

namespace {

// The handler's way to the newest diagnosis while it lives: Qt takes a plain function.
std::atomic<StartupDiagnosis::State*> current = nullptr;

bool Tries(std::string_view platforms, std::string_view platform)
{
    for (const auto entry : std::views::split(platforms, ';')) {
        const std::string_view name(entry.begin(), entry.end());
        if (name.substr(0, name.find(':')) == platform)
            return true;
    }
    return false;
}

std::string FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Connects to the X server named as the X library would, within a few seconds: a server
// that accepts and never answers would hold the attempt for good.
std::string X11Refusal(const char* display)
{
    const auto attempt = [](const std::string& name) {
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const int error = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        return error;
    };
    int error = 0;
    try {
        auto result = std::make_shared<std::promise<int>>();
        std::future<int> answer = result->get_future();
        std::thread([result, attempt, name = std::string(display)] { result->set_value(attempt(name)); }).detach();
        if (answer.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
            return "the X server does not answer";
        error = answer.get();
    } catch (const std::system_error&) {
        error = attempt(display); // no thread to be had: the toolkit's own attempt has just failed, so will this
    }
    switch (error) {
    case 0:
        return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X server has no such screen";
    default:
        return "could not connect to the X server";
    }
}

// Whether a compositor listens on the socket a Wayland client would connect to.
std::string WaylandRefusal(const char* display)
{
    std::string path = display;
    if (!path.starts_with('/')) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return "could not connect to a compositor: XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "could not connect to a compositor: the socket's path is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return {};
    const bool connected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        || errno == EINPROGRESS || errno == EAGAIN;
    const int error = errno;
    close(socket);
    return connected ? std::string() : "could not connect to a compositor (" + path + ": " + std::strerror(error) + ")";
}

// The display platforms of the default choice, their plugin files and the Debian package of each.
struct DisplayPlatform {
    const char* Plugin;
    const char* Name;
    const char* Variable;
    const char* Package;
    std::vector<const char*> Files;
    std::string (*Refusal)(const char* display);
};

const DisplayPlatform displayPlatforms[] = {
    {"xcb", "X11", "DISPLAY", "libqt6gui6", {"libqxcb.so"}, X11Refusal},
    {"wayland", "Wayland", "WAYLAND_DISPLAY", "qt6-wayland", {"libqwayland-generic.so", "libqwayland-egl.so"},
        WaylandRefusal},
};

// The plugin file the toolkit would load for a platform, where it looks for it; empty when none is there.
std::string PluginFile(const DisplayPlatform& platform)
{
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString& folder : folders)
        folder += u"/platforms";
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders.prepend(own);
    for (const QString& folder : folders) {
        for (const char* file : platform.Files) {
            const std::string path = (folder + u'/' + QLatin1StringView(file)).toStdString();
            if (access(path.c_str(), R_OK) == 0)
                return path;
        }
    }
    return {};
}

// What a platform said before the toolkit's loader reported its failure: each failed attempt
// ends with a line of the loader naming the plugin, after the platform's own complaints.
std::string ComplaintOf(const DisplayPlatform& platform, const std::vector<HeldMessage>& held)
{
    const std::string quoted = std::string("\"") + platform.Plugin + "\"";
    std::string first;
    for (const HeldMessage& message : held) {
        if (message.Category != "qt.qpa.plugin") {
            if (first.empty())
                first = FirstLine(message.Text);
        } else if (message.Text.find(quoted) != std::string::npos) {
            return first;
        } else if (message.Text.starts_with("Could not")) {
            first.clear(); // another platform's attempt
        }
    }
    return {};
}

// Why one display platform failed, as far as the program can find out itself.
std::string Fault(const DisplayPlatform& platform, const char* display, const std::vector<HeldMessage>& held)
{
    const std::string plugin = PluginFile(platform);
    if (plugin.empty())
        return std::string("its platform plugin is not installed (package ") + platform.Package + ")";
    if (!display || !*display)
        return {};
    if (std::string refused = platform.Refusal(display); !refused.empty())
        return refused;
    // The display answers: the plugin itself did not load (a library of its own missing or
    // damaged, or too little memory to map it), or it gave up for a reason of its own.
    if (void* library = dlopen(plugin.c_str(), RTLD_LAZY | RTLD_LOCAL))
        dlclose(library);
    else
        return std::string("its platform plugin could not be loaded: ") + dlerror();
    const std::string complaint = ComplaintOf(platform, held);
    return complaint.empty() ? "its platform plugin did not start" : complaint;
}

// What failed, per display platform tried: "X11 (:0): could not connect...; Wayland (wayland-0): ...";
// empty when none was tried.
std::string WhyNoDisplay(std::string_view platforms, const std::vector<HeldMessage>& held)
{
    std::string why;
    bool named = false;
    for (const DisplayPlatform& platform : displayPlatforms) {
        if (!Tries(platforms, platform.Plugin))
            continue;
        const char* display = std::getenv(platform.Variable);
        named = named || (display && *display);
        const std::string fault = Fault(platform, display, held);
        why += (why.empty() ? "" : "; ") + std::string(platform.Name) + " ("
            + (display && *display ? display : std::string(platform.Variable) + " not set") + ")"
            + (fault.empty() ? "" : ": " + fault);
    }
    if (why.empty()) // another platform, named by the user
        return why;
    return named ? why : "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// What a platform that the user named said last before it gave up; its fatal text is
// either a page of advice or a bare "EGL error", and its chatter ("Opened display") no cause.
std::string LastComplaint(const std::vector<HeldMessage>& held, const QString& fatal)
{
    for (const HeldMessage& message : std::ranges::reverse_view(held)) {
        if (message.Type == QtWarningMsg || message.Type == QtCriticalMsg)
            return FirstLine(message.Text);
    }
    return FirstLine(fatal.toStdString());
}

// What a platform that started without a screen said first: its later lines only
// report the failure. The note of a missing XDG_RUNTIME_DIR is the session's, not the cause.
std::string FirstComplaint(const std::vector<HeldMessage>& held, const std::string& fallback)
{
    for (const HeldMessage& message : held) {
        if ((message.Type == QtWarningMsg || message.Type == QtCriticalMsg)
            && !message.Text.starts_with("QStandardPaths:"))
            return FirstLine(message.Text);
    }
    return fallback;
}

void HoldingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ReactToToolkitMessage(message);
    StartupDiagnosis::State* state = current.load();
    if (!state)
        return;
    if (type != QtFatalMsg) {
        std::unique_lock locked(state->Lock);
        if (state->Holding) {
            state->Held.push_back({type, context.category ? context.category : "", message.toStdString()});
            return;
        }
        locked.unlock();
        state->Previous(type, context, message);
        return;
    }
    // With the address space spent, whatever the toolkit blames (a keymap it could not
    // compile, a display it could not open) is for want of memory.
    if (AddressSpaceExhausted())
        OutOfMemory();
    const std::vector<HeldMessage> held = state->Messages();
    const std::string why = WhyNoDisplay(state->Platforms, held);
    if (!why.empty())
        FailStartUp("cannot open a display: " + why);
    FailStartUp("cannot start the platform \"" + state->Platforms + "\": " + LastComplaint(held, message));
}

} // namespace

StartupDiagnosis::StartupDiagnosis(std::string platforms)
    : state_(std::make_unique<State>())
{
    state_->Platforms = std::move(platforms);
    // Held from the start, so that no message needs the previous handler before it is known.
    state_->Outer = current.exchange(state_.get());
    state_->Previous = qInstallMessageHandler(HoldingHandler);
}

StartupDiagnosis::~StartupDiagnosis()
{
    qInstallMessageHandler(state_->Previous);
    current.store(state_->Outer);
}

void StartupDiagnosis::Started()
{
    std::vector<HeldMessage> held;
    {
        const std::scoped_lock locked(state_->Lock);
        state_->Holding = false;
        held = std::move(state_->Held);
    }
    // A platform may start without a screen (linuxfb without a frame buffer); the
    // toolkit would abort on the first window.
    if (!QGuiApplication::primaryScreen())
        FailStartUp("cannot start the platform \"" + QGuiApplication::platformName().toStdString()
            + "\": it has no screen (" + FirstComplaint(held, "no screen found") + ")");
    // The complaints of the platforms tried before the one that worked are no news.
    auto news = held.begin();
    for (auto message = held.begin(); message != held.end(); ++message) {
        if (message->Category == "qt.qpa.plugin" && message->Text.starts_with("Could not"))
            news = message + 1;
    }
    for (const HeldMessage& message : std::ranges::subrange(news, held.end())) {
        const QByteArray category = QByteArray::fromStdString(message.Category);
        state_->Previous(message.Type, QMessageLogContext(nullptr, 0, nullptr, category.constData()),
            QString::fromStdString(message.Text));
    }
}
