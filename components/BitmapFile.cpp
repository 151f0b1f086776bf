// Reading a bitmap without probing the image plugins, and a plain one straight from its resource.
#include "components/BitmapFile.h"

#include <QImageReader>
#include <QResource>

#include <cstdint>

namespace {

std::uint32_t LittleEndian(const uchar* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// A 24-bit uncompressed bitmap stored as it is in the resources, read straight from the
// resource's bytes: the toolkit's reader takes four times as long over its general path.
// A null image for any other file.
QImage TrueColourFromResource(const QString& path)
{
    const QResource resource(path);
    const uchar* bytes = resource.data();
    const qint64 size = resource.size();
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || size < 54
        || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const std::uint32_t offset = LittleEndian(bytes + 10, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(bytes + 18, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes + 22, 4));
    const bool plain = LittleEndian(bytes + 14, 4) >= 40 && LittleEndian(bytes + 26, 2) == 1
        && LittleEndian(bytes + 28, 2) == 24 && LittleEndian(bytes + 30, 4) == 0;
    if (!plain || width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
        return {};
    const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype(3);
    if (offset + stride * height > size)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* pixel = bytes + offset + static_cast<qsizetype>(height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 3)
            out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
    return image;
}

} // namespace

QImage LoadBitmap(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (QImage image = TrueColourFromResource(path); !image.isNull())
        return image;
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
