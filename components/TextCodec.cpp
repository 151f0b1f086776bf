// GB2312 and GBK decoding through glibc's iconv.
#include "components/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

// GB18030 contains GBK (code page 936), which contains GB2312 (EUC-CN), so one decoder
// serves both charsets. Opened once: this program decodes on one thread.
iconv_t Decoder()
{
    static const iconv_t decoder = iconv_open("UTF-8", "GB18030");
    return decoder;
}

} // namespace

QString DecodeText(std::string_view bytes)
{
    const iconv_t decoder = Decoder();
    if (decoder == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    std::string out(bytes.size() * 3 + 4, '\0'); // each input byte yields at most three UTF-8 bytes
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen with the size above
        // An invalid or truncated sequence shows as U+FFFD instead of cutting the text short.
        constexpr char replacement[] = "\xEF\xBF\xBD";
        if (outLeft < 3)
            break;
        for (char c : std::string_view(replacement, 3)) {
            *outPtr++ = c;
            --outLeft;
        }
        ++inPtr;
        --inLeft;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}
