// GB2312 and GBK decoding through glibc's iconv.
#include "components/TextCodec.h"

#include <QSysInfo>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// GB18030 contains GBK (code page 936), which contains GB2312 (EUC-CN), so one decoder
// serves both charsets. Into UCS-4 in the host's byte order: the C library has that converter
// built in, where UTF-16 would load one more module, 8 KiB of private memory. Opened once:
// this program decodes on one thread.
iconv_t Decoder()
{
    static const iconv_t decoder
        = iconv_open(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UCS-4LE" : "UCS-4BE", "GB18030");
    return decoder;
}

} // namespace

QString DecodeText(std::string_view bytes)
{
    const iconv_t decoder = Decoder();
    if (decoder == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    // Each input byte yields at most one character.
    std::u32string text(bytes.size(), U'\0');
    char* inPtr = const_cast<char*>(bytes.data()); // iconv reads its input only
    size_t inLeft = bytes.size();
    char* const outStart = reinterpret_cast<char*>(text.data());
    char* outPtr = outStart;
    size_t outLeft = bytes.size() * sizeof(char32_t);
    while (inLeft > 0) {
        if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || outLeft < sizeof(char32_t))
            break; // cannot happen with the size above
        // An invalid or truncated sequence shows as U+FFFD instead of cutting the text short.
        constexpr char32_t replacement = U'\uFFFD';
        std::memcpy(outPtr, &replacement, sizeof replacement);
        outPtr += sizeof replacement;
        outLeft -= sizeof replacement;
        ++inPtr;
        --inLeft;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    }
    const auto decoded = static_cast<std::size_t>(outPtr - outStart) / sizeof(char32_t);
    // Into UTF-16 by hand: the toolkit's own fromUcs4 costs as much as the decoding.
    QString result(static_cast<qsizetype>(decoded * 2), Qt::Uninitialized);
    char16_t* unit = reinterpret_cast<char16_t*>(result.data());
    for (std::size_t i = 0; i < decoded; ++i) {
        const char32_t c = text[i];
        if (c < 0x10000) {
            *unit++ = static_cast<char16_t>(c);
        } else {
            *unit++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *unit++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    result.truncate(static_cast<qsizetype>(unit - reinterpret_cast<char16_t*>(result.data())));
    return result;
}
