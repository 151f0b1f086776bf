// A D-Bus client just big enough to ask a bus a few questions within a time bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// libdbus waits without a limit for a bus's first answer, and a bus that takes the
// connection and never answers (a stopped daemon) holds its caller for good. This one
// gives up at a deadline.
class BoundedDBus {
public:
    enum class Contact { None, Answers, Silent };

    explicit BoundedDBus(std::chrono::milliseconds bound);
    ~BoundedDBus();
    BoundedDBus(const BoundedDBus&) = delete;
    BoundedDBus& operator=(const BoundedDBus&) = delete;

    // Connects to the first unix: entry of the address, authenticates and says Hello.
    // None: nothing takes the connection, or the address names no local socket.
    Contact Open(std::string_view address);

    // Calls a method with string arguments, without starting its service; the first
    // value of the reply as text (a string, an object path, a boolean inside a variant
    // as "true" or "false"), an empty optional for an error reply. Silent when the
    // deadline passes first.
    struct Answer {
        BoundedDBus::Contact Reach = BoundedDBus::Contact::Silent;
        std::optional<std::string> Value;
    };
    Answer Call(std::string_view destination, std::string_view path, std::string_view interface,
        std::string_view member, const std::vector<std::string>& arguments = {});

private:
    bool Send(const std::string& bytes);
    // Reads until the buffer holds `size` bytes; false at the deadline or on a closed connection.
    bool Fill(std::size_t size);
    // What a call that got no reply comes to: a hang-up is an answer, no word by the deadline is not.
    Answer Ended() const;

    std::chrono::steady_clock::time_point deadline_;
    int socket_ = -1;
    bool closed_ = false;
    std::uint32_t serial_ = 0;
    std::string received_;
};

// The local socket of the first unix: entry of a D-Bus address list, as a path or "@abstract".
std::string DBusSocket(std::string_view addresses);

// A stream socket connected to a local unix socket (a leading '@' names an abstract one); -1 where
// nothing takes the connection.
int ConnectLocal(std::string_view name);
