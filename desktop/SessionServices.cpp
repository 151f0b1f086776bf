// Bounded first contact with the session bus, the accessibility bus and the session manager.
#include "desktop/SessionServices.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/BoundedDBus.h"

namespace {

using Contact = BoundedDBus::Contact;

// How long a service may take to answer.
constexpr std::chrono::milliseconds answerBound{2000};

// The local socket of the first local/ or unix/ entry of SESSION_MANAGER
// ("local/host:@/tmp/.ICE-unix/123,unix/host:/tmp/.ICE-unix/123"), as a path or "@abstract".
std::string IceSocket(std::string_view addresses)
{
    for (std::string_view rest = addresses; !rest.empty();) {
        const std::string_view entry = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::size_t colon = entry.find(':');
        if ((entry.starts_with("local/") || entry.starts_with("unix/")) && colon != std::string_view::npos)
            return std::string(entry.substr(colon + 1));
    }
    return {};
}

// A session manager answers the byte-order message that the ICE library opens with.
Contact GreetSessionManager(std::string_view addresses)
{
    const std::string name = IceSocket(addresses);
    const int socket = ConnectLocal(name);
    if (socket < 0)
        return Contact::None;
    Contact contact = Contact::None;
    // Major opcode 0, ICE_ByteOrder, least significant byte first, no further data.
    static constexpr char byteOrder[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    if (send(socket, byteOrder, sizeof byteOrder, MSG_NOSIGNAL) == sizeof byteOrder) {
        pollfd ready{socket, POLLIN, 0};
        int got = 0;
        const auto deadline = std::chrono::steady_clock::now() + answerBound;
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            got = poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        } while (got < 0 && errno == EINTR);
        contact = got > 0 ? Contact::Answers : Contact::Silent; // an answer, or a close: no wait either way
    }
    close(socket);
    return contact;
}

void Say(const std::string& what, const char* without)
{
    std::fprintf(stderr, "%s: %s does not answer; %s\n", program_invocation_short_name, what.c_str(), without);
    std::fflush(stderr);
}

// Where the toolkit finds nothing to connect to, and gives up at once.
constexpr const char* nowhere = "unix:path=/dev/null";
constexpr const char* noAccessibility = "no accessibility for this run";

// What the toolkit's accessibility bridge asks the session bus, in its order: whether the
// accessibility bus is on (only then does it connect), and where it is; then it connects.
// Each of its calls waits up to 25 s, its connection for good.
void LeaveOutSilentAccessibilityBus(BoundedDBus& session)
{
    const auto status = [&session](const char* property) {
        return session.Call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
            {"org.a11y.Status", property});
    };
    const BoundedDBus::Answer reader = status("ScreenReaderEnabled");
    if (reader.Reach == Contact::Answers && !reader.Value)
        return; // no accessibility bus on this desktop
    const BoundedDBus::Answer enabled = reader.Reach == Contact::Answers ? status("IsEnabled") : reader;
    const bool on = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") || reader.Value == "true" || enabled.Value == "true";
    BoundedDBus::Answer where = enabled;
    if (enabled.Reach == Contact::Answers && on)
        where = session.Call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    if (where.Reach != Contact::Answers) {
        Say("the accessibility bus launcher (org.a11y.Bus)", noAccessibility);
        setenv("AT_SPI_BUS_ADDRESS", nowhere, 1);
        return;
    }
    if (!on || !where.Value || where.Value->empty())
        return;
    if (BoundedDBus(answerBound).Open(*where.Value) == Contact::Silent) {
        Say("the accessibility bus (" + *where.Value + ")", noAccessibility);
        setenv("AT_SPI_BUS_ADDRESS", nowhere, 1);
    }
}

// Where the D-Bus library looks for the session bus: the variable, or else the user's bus
// in the runtime folder, where it is there.
std::string SessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    const std::string path = std::string(runtime) + "/bus";
    return access(path.c_str(), F_OK) == 0 ? "unix:path=" + path : std::string();
}

} // namespace

void LeaveOutSilentServices()
{
    const char* named = std::getenv("AT_SPI_BUS_ADDRESS");
    const std::string accessibility = named ? named : "";
    // The bridge connects to a bus named there without asking the session bus.
    if (!accessibility.empty() && BoundedDBus(answerBound).Open(accessibility) == Contact::Silent) {
        Say("the accessibility bus (" + accessibility + ")", noAccessibility);
        setenv("AT_SPI_BUS_ADDRESS", nowhere, 1);
    }
    if (const std::string session = SessionBusAddress(); !session.empty()) {
        BoundedDBus bus(answerBound);
        const Contact contact = bus.Open(session);
        if (contact == Contact::Silent) {
            Say("the session bus (" + session + ")", "no accessibility and no desktop settings for this run");
            setenv("DBUS_SESSION_BUS_ADDRESS", nowhere, 1);
        } else if (contact == Contact::Answers && accessibility.empty()) {
            LeaveOutSilentAccessibilityBus(bus);
        }
    }
    if (const char* manager = std::getenv("SESSION_MANAGER"); manager && *manager) {
        const std::string address = manager;
        if (GreetSessionManager(address) == Contact::Silent) {
            Say("the session manager (" + address + ")", "no session management for this run");
            unsetenv("SESSION_MANAGER");
        }
    }
}
