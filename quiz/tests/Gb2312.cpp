// GB2312 to UTF-8 through glibc iconv, reporting undecodable input as a test failure.
#include "quiz/tests/Gb2312.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

std::string HexOf(std::string_view bytes)
{
    std::string hex;
    for (const char byte : bytes) {
        char cell[4];
        const auto value = static_cast<unsigned>(static_cast<unsigned char>(byte));
        std::snprintf(cell, sizeof cell, "%02X ", value);
        hex += cell;
    }
    return hex;
}

} // namespace

std::string Utf8FromGb2312(std::string_view bytes)
{
    const iconv_t converter = iconv_open("UTF-8", "GB2312");
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        ADD_FAILURE() << "iconv cannot convert from GB2312";
        return "<not GB2312>";
    }
    std::string input(bytes);
    // A GB2312 character is one or two bytes and never more than three in UTF-8.
    std::string output(input.size() * 2 + 1, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    iconv_close(converter);
    output.resize(output.size() - outLeft);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        ADD_FAILURE() << "not GB2312 (iconv error " << error << ") at byte " << (input.size() - inLeft) << " of "
                      << HexOf(bytes);
        output += "<not GB2312>";
    }
    return output;
}
