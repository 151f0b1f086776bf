// GB2312 and GBK decoding through glibc's iconv.
#include "components/TextCodec.h"

#include <QSysInfo>

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// GB18030 contains GBK (code page 936), which contains GB2312 (EUC-CN), so one decoder
// serves both charsets. Straight into QString's own UTF-16, in the host's byte order. Opened
// once: this program decodes on one thread.
iconv_t Decoder()
{
    static const iconv_t decoder
        = iconv_open(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE", "GB18030");
    return decoder;
}

} // namespace

QString DecodeText(std::string_view bytes)
{
    const iconv_t decoder = Decoder();
    if (decoder == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    // Each input byte yields at most one UTF-16 unit: a four-byte sequence two.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char* inPtr = const_cast<char*>(bytes.data()); // iconv reads its input only
    size_t inLeft = bytes.size();
    char* const outStart = reinterpret_cast<char*>(text.data());
    char* outPtr = outStart;
    size_t outLeft = bytes.size() * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || outLeft < sizeof(char16_t))
            break; // cannot happen with the size above
        // An invalid or truncated sequence shows as U+FFFD instead of cutting the text short.
        constexpr char16_t replacement = u'\uFFFD';
        std::memcpy(outPtr, &replacement, sizeof replacement);
        outPtr += sizeof replacement;
        outLeft -= sizeof replacement;
        ++inPtr;
        --inLeft;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    }
    text.truncate(static_cast<qsizetype>((outPtr - outStart) / static_cast<std::ptrdiff_t>(sizeof(char16_t))));
    return text;
}
