// GB2312 and UTF-8 through glibc iconv, reporting what does not convert as a test failure.
#include "tests/support/Gb2312.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// Gives each byte as two upper-case digits and a space, for the failure message: "\xBD\xE1"
// becomes "BD E1 ".
std::string HexOf(std::string_view bytes)
{
    std::string hex;
    for (const char byte : bytes) {
        // Two digits, the space and snprintf's closing null.
        char cell[4];
        // Without the step through unsigned char, a signed char of 0xBD would widen to FFFFFFBD.
        const auto value = static_cast<unsigned>(static_cast<unsigned char>(byte));
        std::snprintf(cell, sizeof cell, "%02X ", value);
        hex += cell;
    }
    return hex;
}

// Takes the target encoding before the source, in the order of iconv_open.
std::string Converted(std::string_view input, const char* to, const char* from)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        ADD_FAILURE() << "iconv cannot convert from " << from << " to " << to;
        return "<not GB2312>";
    }
    // iconv wants a pointer to non-const input, hence the copy.
    std::string in(input);
    // Either way a character grows by at most half again: 2 GB2312 bytes are 3 in UTF-8.
    std::string output(in.size() * 2 + 1, '\0');
    char* inAt = in.data();
    std::size_t inLeft = in.size();
    char* outAt = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    // Read before iconv_close, which may overwrite errno.
    const int error = errno;
    iconv_close(converter);
    // iconv lowers outLeft by what it wrote, so this cuts the unused tail and keeps whatever was
    // converted before an error.
    output.resize(output.size() - outLeft);
    // A lone lead byte "\xBD" is incomplete input: iconv returns -1 with one byte left, reported
    // as byte 0.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        ADD_FAILURE() << "not GB2312 (iconv error " << error << ") at byte " << (in.size() - inLeft) << " of "
                      << HexOf(input);
        output += "<not GB2312>";
    }
    return output;
}

} // namespace

std::string Utf8FromGb2312(std::string_view bytes)
{
    return Converted(bytes, "UTF-8", "GB2312");
}

std::string Gb2312FromUtf8(std::string_view text)
{
    return Converted(text, "GB2312", "UTF-8");
}
