// The bounded D-Bus client: the authentication, and method calls marshalled by hand.
#include "desktop/BoundedDBus.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The wire format: little-endian messages of a fixed header, header fields and a body.
constexpr char methodCall = 1;
constexpr char methodReturn = 2;
constexpr char errorReply = 3;
constexpr char noAutoStart = 0x2;
constexpr char fieldPath = 1;
constexpr char fieldInterface = 2;
constexpr char fieldMember = 3;
constexpr char fieldReplySerial = 5;
constexpr char fieldDestination = 6;
constexpr char fieldSignature = 8;

// Rounds up to the next multiple of `to`, which must not be zero: 13 to 4 gives 16 / 4 * 4 = 16,
// and 16 stays 16.
std::size_t Aligned(std::size_t offset, std::size_t to)
{
    return (offset + to - 1) / to * to;
}

// Padding is counted from the start of Bytes, so a body built in its own Writer stays aligned only
// when appended at a multiple of 8.
struct Writer {
    std::string Bytes;

    void Align(std::size_t to) { Bytes.resize(Aligned(Bytes.size(), to), '\0'); }
    void Byte(char value) { Bytes += value; }
    void U32(std::uint32_t value)
    {
        Align(4);
        // Low byte first, to match the 'l' that Call puts at the head of the message.
        for (int shift = 0; shift < 32; shift += 8)
            Bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    // The length leaves out the closing NUL, which is still written.
    void String(std::string_view text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes += text;
        Bytes += '\0';
    }
    // Unlike a string, a signature has a one-byte length and no alignment, so it can hold at most
    // 255 characters.
    void Signature(std::string_view text)
    {
        Bytes += static_cast<char>(text.size());
        Bytes += text;
        Bytes += '\0';
    }
    // A header field is a structure aligned to 8: its code, then a variant made of a one-character
    // signature and the value. Object paths are written just like strings.
    void Field(char code, char type, std::string_view value)
    {
        Align(8);
        Byte(code);
        Signature(std::string_view(&type, 1));
        if (type == 'g')
            Signature(value);
        else
            String(value);
    }
};

struct Reader {
    std::string_view Bytes;
    bool Big = false;

    // Reads in the sender's byte order; an offset past the end gives 0 instead of reading outside
    // the view.
    std::uint32_t U32(std::size_t at) const
    {
        if (at + 4 > Bytes.size())
            return 0;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[at + (Big ? 3 - i : i)]));
            value |= byte << (8 * i);
        }
        return value;
    }
};

} // namespace

int ConnectLocal(std::string_view name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A name that fills sun_path is refused too, which leaves room for a path's closing NUL.
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.data(), name.size());
    auto length = static_cast<socklen_t>(sizeof address);
    if (name.front() == '@') {
        address.sun_path[0] = '\0';
        // An abstract name is delimited by the address length alone; with the full size, the
        // trailing zeros would count as part of the name.
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

std::string DBusSocket(std::string_view addresses)
{
    const std::string_view address = addresses.substr(0, addresses.find(';'));
    if (!address.starts_with("unix:"))
        return {};
    for (std::string_view rest = address.substr(5); !rest.empty();) {
        const std::string_view entry = rest.substr(0, rest.find(','));
        // The min covers the last entry, which has no comma after it to remove.
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        if (entry.starts_with("path="))
            return std::string(entry.substr(5));
        if (entry.starts_with("abstract=")) {
            // Starts at the '=' so that it can be overwritten: "abstract=bus" gives "=bus", then
            // "@bus".
            std::string name(entry.substr(8));
            name.front() = '@';
            return name;
        }
    }
    return {};
}

// The deadline is fixed here and shared by Open and the calls after it; it does not start anew for
// each call.
BoundedDBus::BoundedDBus(std::chrono::milliseconds bound)
    : deadline_(std::chrono::steady_clock::now() + bound)
{
}

BoundedDBus::~BoundedDBus()
{
    if (socket_ >= 0)
        close(socket_);
}

bool BoundedDBus::Send(const std::string& bytes)
{
    // MSG_NOSIGNAL turns a closed peer into a failed send rather than a SIGPIPE. A partial write
    // counts as failure.
    return send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool BoundedDBus::Fill(std::size_t size)
{
    while (received_.size() < size) {
        // Worked out again on each round, so interrupted polls and small reads cannot extend the
        // bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{socket_, POLLIN, 0};
        const int got = poll(&ready, 1, static_cast<int>(left.count()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            return false;
        char buffer[4096];
        const ssize_t read = got > 0 ? recv(socket_, buffer, sizeof buffer, 0) : -1;
        if (read <= 0) {
            closed_ = true;
            return false;
        }
        // May hold more than was asked for; the surplus stays in received_ for the next message.
        received_.append(buffer, static_cast<std::size_t>(read));
    }
    return true;
}

BoundedDBus::Contact BoundedDBus::Open(std::string_view address)
{
    socket_ = ConnectLocal(DBusSocket(address));
    if (socket_ < 0)
        return Contact::None;
    static constexpr char hex[] = "0123456789abcdef";
    // The protocol wants a NUL byte ahead of the first authentication command.
    std::string greeting(1, '\0');
    greeting += "AUTH EXTERNAL ";
    // The user id goes out as the hex of its decimal digits: 1000 becomes "31303030".
    for (const char digit : std::to_string(getuid())) {
        greeting += hex[static_cast<unsigned char>(digit) >> 4];
        greeting += hex[static_cast<unsigned char>(digit) & 0xF];
    }
    greeting += "\r\n";
    if (!Send(greeting))
        return Contact::None;
    std::size_t line = std::string::npos;
    while ((line = received_.find("\r\n")) == std::string::npos) {
        // One byte more than is held means waiting for whatever arrives next.
        if (!Fill(received_.size() + 1))
            return closed_ ? Contact::Answers : Contact::Silent; // a hang-up fails the library at once too
    }
    const bool accepted = received_.starts_with("OK ");
    // Removes the line with its CRLF, so that the buffer starts at a message boundary for Call.
    received_.erase(0, line + 2);
    if (!accepted || !Send("BEGIN\r\n"))
        return Contact::Answers; // it answered; the library will hear the refusal at once too
    // The bus expects Hello before any other call on a new connection.
    const Answer hello = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    return hello.Reach;
}

BoundedDBus::Answer BoundedDBus::Ended() const
{
    return {closed_ ? Contact::Answers : Contact::Silent, std::nullopt};
}

BoundedDBus::Answer BoundedDBus::Call(std::string_view destination, std::string_view path, std::string_view interface,
    std::string_view member, const std::vector<std::string>& arguments)
{
    // Marshalled first, because the header states the body's length.
    Writer body;
    for (const std::string& argument : arguments)
        body.String(argument);
    Writer message;
    message.Bytes = {'l', methodCall, noAutoStart, 1};
    message.U32(static_cast<std::uint32_t>(body.Bytes.size()));
    // Incremented before use, since 0 is not a valid serial.
    const std::uint32_t serial = ++serial_;
    message.U32(serial);
    message.U32(0); // the fields' length, set below
    message.Field(fieldPath, 'o', path);
    message.Field(fieldInterface, 's', interface);
    message.Field(fieldMember, 's', member);
    message.Field(fieldDestination, 's', destination);
    if (!arguments.empty())
        message.Field(fieldSignature, 'g', std::string(arguments.size(), 's'));
    // Taken before the padding to 8, which the length must not include; 16 is the fixed 12 bytes
    // plus this length itself.
    const auto fields = static_cast<std::uint32_t>(message.Bytes.size() - 16);
    for (std::size_t i = 0; i < 4; ++i)
        message.Bytes[12 + i] = static_cast<char>((fields >> (8 * i)) & 0xFF);
    message.Align(8);
    message.Bytes += body.Bytes;
    if (!Send(message.Bytes))
        return {Contact::None, {}};

    // Messages until the reply to this call: the bus sends signals of its own meanwhile.
    for (;;) {
        // The first 16 bytes are enough to work out the whole message's size.
        if (!Fill(16))
            return Ended();
        const Reader header{received_, received_[0] == 'B'};
        const std::size_t fieldsEnd = 16 + header.U32(12);
        // With 61 bytes of fields, the fields end at 77 and the body starts at 80; a body of 10
        // makes the message 90 bytes.
        const std::size_t bodyStart = Aligned(fieldsEnd, 8);
        const std::size_t size = bodyStart + header.U32(4);
        if (!Fill(size))
            return Ended();
        // A new view is needed, as Fill may have moved the buffer that `header` looks at.
        const Reader reader{std::string_view(received_).substr(0, size), header.Big};
        const char type = received_[1];
        std::uint32_t replySerial = 0;
        std::string signature;
        for (std::size_t at = 16; at < fieldsEnd;) {
            at = Aligned(at, 8);
            if (at + 3 > fieldsEnd)
                break;
            const char code = received_[at];
            const std::size_t typeLength = static_cast<unsigned char>(received_[at + 1]);
            const char valueType = received_[at + 2];
            // Skips the code, the signature's length, the signature and its NUL: 4 bytes for a
            // one-character type.
            at += 2 + typeLength + 1;
            if (valueType == 'u') {
                at = Aligned(at, 4);
                if (code == fieldReplySerial)
                    replySerial = reader.U32(at);
                at += 4;
            } else if (valueType == 'g') {
                const std::size_t length = static_cast<unsigned char>(received_[at]);
                if (code == fieldSignature)
                    signature = received_.substr(at + 1, length);
                at += 1 + length + 1;
            } else if (valueType == 's' || valueType == 'o') {
                at = Aligned(at, 4);
                at += 4 + reader.U32(at) + 1;
            } else {
                break; // no field the bus sends us
            }
        }
        // Copied before the erase, which would invalidate views into the buffer. The erase leaves
        // the next message at the front, even when this one is passed over.
        const std::string reply = received_.substr(0, size);
        received_.erase(0, size);
        if ((type != methodReturn && type != errorReply) || replySerial != serial)
            continue;
        if (type == errorReply)
            return {Contact::Answers, std::nullopt};
        const Reader value{std::string_view(reply).substr(bodyStart), header.Big};
        // The text follows its 4-byte length.
        if (signature == "s" || signature == "o")
            return {Contact::Answers, std::string(value.Bytes.substr(4, value.U32(0)))};
        // The variant's own signature takes three bytes (length 1, 'b', NUL) and one of padding,
        // so the boolean sits at 4 to 7.
        if (signature == "v" && value.Bytes.size() >= 8 && value.Bytes.substr(0, 3) == std::string_view("\1b\0", 3))
            return {Contact::Answers, value.U32(4) ? "true" : "false"};
        // A reply of another type, or with no value, gives an empty string, which keeps it apart
        // from an error's empty optional.
        return {Contact::Answers, std::string()};
    }
}
