// Reading a bitmap without probing the image plugins, and a plain one straight from its resource.
#include "components/BitmapFile.h"

#include <QImageReader>
#include <QResource>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Four pixels a step by one byte shuffle, on processors that have it; returns how many pixels
// it wrote. Step k loads bytes 12k to 12k + 15, which stay inside the row's stride.
__attribute__((target("ssse3"))) int SpreadBgrShuffled(const uchar* row, QRgb* out, int width, qsizetype stride)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const qsizetype steps = stride < 16 ? 0 : std::min<qsizetype>(width / 4, (stride - 16) / 12 + 1);
    for (qsizetype k = 0; k < steps; ++k, row += 12, out += 4) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(bgr, spread), opaque));
    }
    return static_cast<int>(4 * steps);
}
#endif

std::uint32_t LittleEndian(const uchar* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

QImage UncompressedBitmap(QByteArrayView file)
{
    const auto* bytes = reinterpret_cast<const uchar*>(file.data());
    const qint64 size = file.size();
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const std::uint32_t offset = LittleEndian(bytes + 10, 4);
    const std::uint32_t header = LittleEndian(bytes + 14, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(bytes + 18, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes + 22, 4));
    const std::uint32_t bits = LittleEndian(bytes + 28, 2);
    const bool plain = header >= 40 && LittleEndian(bytes + 26, 2) == 1 && LittleEndian(bytes + 30, 4) == 0
        && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
    if (!plain || width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
        return {};
    // A palette's entries are blue, green, red and a spare byte, right after the header.
    std::uint32_t colours = 0;
    if (bits <= 8) {
        colours = LittleEndian(bytes + 46, 4);
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
    }
    const qint64 palette = 14 + static_cast<qint64>(header);
    const qsizetype stride = ((static_cast<qsizetype>(width) * bits + 31) / 32) * 4;
    if (palette + colours * 4 > offset || offset + stride * height > size)
        return {};
    const auto colour = [&](std::uint32_t index) {
        const uchar* entry = bytes + palette + 4 * static_cast<qint64>(index < colours ? index : 0);
        return qRgb(entry[2], entry[1], entry[0]);
    };
#if defined(__x86_64__)
    const bool shuffles = bits == 24 && __builtin_cpu_supports("ssse3");
#endif
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* row = bytes + offset + static_cast<qsizetype>(height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (bits == 24) {
            int x = 0;
#if defined(__x86_64__)
            if (shuffles) {
                x = SpreadBgrShuffled(row, out, width, stride);
                row += 3 * x;
            }
#endif
            if constexpr (std::endian::native == std::endian::little) {
                // Four pixels from three words at a time: byte by byte, this was most of the
                // picture's cost at start-up.
                for (; x + 4 <= width; x += 4, row += 12) {
                    std::uint32_t a, b, c;
                    std::memcpy(&a, row, 4);
                    std::memcpy(&b, row + 4, 4);
                    std::memcpy(&c, row + 8, 4);
                    out[x] = 0xFF000000u | a;
                    out[x + 1] = 0xFF000000u | a >> 24 | b << 8;
                    out[x + 2] = 0xFF000000u | b >> 16 | c << 16;
                    out[x + 3] = 0xFF000000u | c >> 8;
                }
            }
            for (; x < width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const qsizetype bit = static_cast<qsizetype>(x) * bits;
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            out[x] = colour((row[bit / 8] >> shift) & ((1u << bits) - 1));
        }
    }
    return image;
}

QImage LoadBitmap(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The toolkit's reader takes four times as long over its general path.
    if (const QResource resource(path);
        resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        QImage image = UncompressedBitmap(QByteArrayView(resource.data(), resource.size()));
        if (!image.isNull())
            return image;
    }
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
