// Bounded first contact with the session bus, the accessibility bus and the session manager.
#include "desktop/SessionServices.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long a service may take to answer its first message.
constexpr int answerMilliseconds = 2000;

// A connection on a local socket: path, or an abstract name when it starts with '@'.
int ConnectLocal(std::string_view name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.data(), name.size());
    socklen_t length = sizeof address;
    if (name.front() == '@') {
        address.sun_path[0] = '\0';
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

enum class Contact { None, Answers, Silent };

// Connects, sends the greeting and waits for the first byte of the answer. None: nothing
// takes the connection (the library fails at once there too).
Contact Greet(std::string_view name, std::string_view greeting)
{
    const int socket = ConnectLocal(name);
    if (socket < 0)
        return Contact::None;
    Contact contact = Contact::Silent;
    if (send(socket, greeting.data(), greeting.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(greeting.size())) {
        pollfd ready{socket, POLLIN, 0};
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (int left = answerMilliseconds; left > 0;) {
            const int got = poll(&ready, 1, left);
            if (got > 0) {
                contact = Contact::Answers; // an answer, or the connection closed: either way no wait
                break;
            }
            if (got < 0 && errno != EINTR)
                break;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            left = answerMilliseconds
                - static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        }
    }
    close(socket);
    return contact;
}

// The local socket of the first unix: entry of a D-Bus address list, as "path" or "@abstract".
std::string DBusSocket(std::string_view addresses)
{
    const std::string_view address = addresses.substr(0, addresses.find(';'));
    if (!address.starts_with("unix:"))
        return {};
    for (std::string_view rest = address.substr(5); !rest.empty();) {
        const std::string_view entry = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        if (entry.starts_with("path="))
            return std::string(entry.substr(5));
        if (entry.starts_with("abstract=")) {
            std::string name(entry.substr(8));
            name.front() = '@';
            return name;
        }
    }
    return {};
}

// A bus answers the start of the authentication that a D-Bus library begins with.
Contact GreetBus(std::string_view addresses)
{
    const std::string socket = DBusSocket(addresses);
    if (socket.empty())
        return Contact::None;
    static constexpr char hex[] = "0123456789abcdef";
    std::string greeting(1, '\0');
    greeting += "AUTH EXTERNAL ";
    for (const char digit : std::to_string(getuid())) {
        greeting += hex[static_cast<unsigned char>(digit) >> 4];
        greeting += hex[static_cast<unsigned char>(digit) & 0xF];
    }
    greeting += "\r\n";
    return Greet(socket, greeting);
}

// The local socket of the first local/ or unix/ entry of SESSION_MANAGER
// ("local/host:@/tmp/.ICE-unix/123,unix/host:/tmp/.ICE-unix/123").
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
    const std::string socket = IceSocket(addresses);
    if (socket.empty())
        return Contact::None;
    // Major opcode 0, ICE_ByteOrder, least significant byte first, no further data.
    static constexpr char byteOrder[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    return Greet(socket, std::string_view(byteOrder, sizeof byteOrder));
}

void Say(const char* service, const char* address, const char* without)
{
    std::fprintf(stderr, "%s: %s (%s) does not answer; %s\n", program_invocation_short_name, service, address, without);
    std::fflush(stderr);
}

// Where the toolkit finds nothing to connect to, and fails at once.
constexpr const char* nowhere = "unix:path=/dev/null";

} // namespace

void LeaveOutSilentServices()
{
    // The toolkit's accessibility bridge finds the accessibility bus through the session bus,
    // unless AT_SPI_BUS_ADDRESS names it.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session && *session && GreetBus(session) == Contact::Silent) {
        Say("the session bus", session, "no accessibility and no desktop settings for this run");
        setenv("DBUS_SESSION_BUS_ADDRESS", nowhere, 1);
    }
    const char* accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
    if (accessibility && *accessibility && GreetBus(accessibility) == Contact::Silent) {
        Say("the accessibility bus", accessibility, "no accessibility for this run");
        setenv("AT_SPI_BUS_ADDRESS", nowhere, 1);
    }
    const char* manager = std::getenv("SESSION_MANAGER");
    if (manager && *manager && GreetSessionManager(manager) == Contact::Silent) {
        Say("the session manager", manager, "no session management for this run");
        unsetenv("SESSION_MANAGER");
    }
}
