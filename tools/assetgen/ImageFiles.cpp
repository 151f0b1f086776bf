// The file writers: Windows bitmaps (4-bit indexed and 24-bit), the Windows icon, and PNG.
#include "tools/assetgen/ImageFiles.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian writing of the Windows bitmap structures.

void Put16(Bytes& out, unsigned value)
{
    // Low byte first: 0x1234 is stored as 34 12. Bits above the lowest 16 are dropped.
    out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFu));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

// These sizes go into the offsets and size fields of the headers, so they must equal the bytes
// that PutFileHeader, PutInfoHeader and PutPalette append. PaletteSize counts on 16 entries of 4
// bytes.
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PaletteSize = 16 * 4;

// Bytes in one stored row, rounded up to a multiple of four as bitmaps require. A row of 13 pixels
// at 4 bits has 52 bits: (52 + 31) / 32 = 2 words, so 8 bytes.
constexpr std::uint32_t RowStride(int width, int bitsPerPixel)
{
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31u) / 32u) * 4u;
}

// Appends the 40 bytes in the fixed field order. The height is written as given, which lets
// WriteIcon pass a doubled one.
void PutInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize, std::uint32_t colours)
{
    Put32(out, InfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    Put16(out, 1); // planes
    Put16(out, static_cast<unsigned>(bitsPerPixel));
    Put32(out, 0); // no compression
    Put32(out, imageSize);
    Put32(out, 0); // horizontal resolution: unspecified
    Put32(out, 0); // vertical resolution: unspecified
    Put32(out, colours);
    Put32(out, 0); // all colours important
}

// Bitmap palettes store blue, green, red and a zero byte, not red first.
void PutPalette(Bytes& out)
{
    for (const PaletteEntry& entry : Palette) {
        out.push_back(entry.Blue);
        out.push_back(entry.Green);
        out.push_back(entry.Red);
        out.push_back(0);
    }
}

// 4-bit rows, bottom-up; a transparent pixel stores index 0 and relies on the icon's mask.
void PutIndexedPixels(Bytes& out, const PixelArt& art)
{
    const std::uint32_t stride = RowStride(art.Width(), 4);
    for (int y = art.Height() - 1; y >= 0; --y) {
        const std::size_t row = out.size();
        // The new row starts as zeros, which supplies the padding and lets each pixel be merged
        // with OR.
        out.resize(row + stride, 0);
        for (int x = 0; x < art.Width(); ++x) {
            const int index = art.At(x, y);
            const auto nibble = static_cast<std::uint8_t>(index < 0 ? 0 : index);
            const std::size_t byte = row + static_cast<std::size_t>(x / 2);
            // Two pixels share a byte, the left one in the high half: indexes 3 and 10 give 0x3A.
            out[byte] = static_cast<std::uint8_t>(out[byte] | (x % 2 == 0 ? nibble << 4 : nibble));
        }
    }
}

// One bit a pixel, bottom-up like the colour rows; a set bit marks the pixel as transparent. Rows
// have their own padding to four bytes, so the stride differs from that of the colours.
void PutMask(Bytes& out, const PixelArt& art)
{
    const std::uint32_t stride = RowStride(art.Width(), 1);
    for (int y = art.Height() - 1; y >= 0; --y) {
        const std::size_t row = out.size();
        out.resize(row + stride, 0);
        for (int x = 0; x < art.Width(); ++x) {
            if (art.At(x, y) == Transparent) {
                const std::size_t byte = row + static_cast<std::size_t>(x / 8);
                // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with the bit 0x80
                // >> 2 = 0x20.
                out[byte] = static_cast<std::uint8_t>(out[byte] | (0x80u >> (x % 8)));
            }
        }
    }
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state and makes the write do nothing, so this
    // one check covers both.
    if (!file) {
        Fail("cannot write", path.c_str());
    }
}

// Appends 2 + 4 + 4 + 4 bytes, the 14 of FileHeaderSize.
void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0); // two reserved words
    Put32(out, pixelOffset);
}

} // namespace

void WriteIndexedBmp(const std::filesystem::path& path, const PixelArt& art)
{
    CheckArt(art);
    // The headers come before the pixels yet hold their size, so it is worked out first. For 13 ×
    // 13 art the rows take 8 × 13 = 104 bytes, the pixels start at 14 + 40 + 64 = 118, and the
    // file has 222 bytes.
    const std::uint32_t imageSize = RowStride(art.Width(), 4) * static_cast<std::uint32_t>(art.Height());
    const std::uint32_t offset = FileHeaderSize + InfoHeaderSize + PaletteSize;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, art.Width(), art.Height(), 4, imageSize, 16);
    PutPalette(out);
    PutIndexedPixels(out, art);
    WriteFile(path, out);
}

void WriteTrueColourBmp(const std::filesystem::path& path, const QImage& image)
{
    const std::uint32_t stride = RowStride(image.width(), 24);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height());
    // There is no palette at 24 bits, so the pixels follow the two headers at byte 54 and the
    // colour count is 0.
    const std::uint32_t offset = FileHeaderSize + InfoHeaderSize;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.width(), image.height(), 24, imageSize, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        // A fresh zeroed row leaves the padding at zero: 5 pixels fill 15 of 16 bytes.
        Bytes row(stride, 0);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at] = static_cast<std::uint8_t>(qBlue(pixel));
            row[at + 1] = static_cast<std::uint8_t>(qGreen(pixel));
            row[at + 2] = static_cast<std::uint8_t>(qRed(pixel));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    WriteFile(path, out);
}

// The directory in front needs the size and offset of each image, so the image data gathers in a
// second buffer and is appended at the end. The order of the images is kept in both.
void WriteIcon(const std::filesystem::path& path, std::span<const PixelArt> images)
{
    constexpr std::uint32_t DirectoryHeader = 6;
    constexpr std::uint32_t DirectoryEntry = 16;
    Bytes directory;
    Bytes data;
    Put16(directory, 0); // reserved
    Put16(directory, 1); // icon, not cursor
    Put16(directory, static_cast<unsigned>(images.size()));
    const auto dataStart = DirectoryHeader + DirectoryEntry * static_cast<std::uint32_t>(images.size());
    for (const PixelArt& art : images) {
        CheckArt(art);
        const auto height = static_cast<std::uint32_t>(art.Height());
        const std::uint32_t pixelBytes = RowStride(art.Width(), 4) * height;
        const std::uint32_t maskBytes = RowStride(art.Width(), 1) * height;
        // For a 32 × 32 image: 40 + 64 + 512 colour bytes + 128 mask bytes = 744.
        const std::uint32_t size = InfoHeaderSize + PaletteSize + pixelBytes + maskBytes;
        // Width and height have one byte each in the directory. A side of 256 wraps to 0, which is
        // how the icon format writes 256.
        directory.push_back(static_cast<std::uint8_t>(art.Width()));
        directory.push_back(static_cast<std::uint8_t>(art.Height()));
        directory.push_back(16); // colours
        directory.push_back(0); // reserved
        Put16(directory, 1); // planes
        Put16(directory, 4); // bits per pixel
        Put32(directory, size);
        // Must be taken before this image is appended, while data.size() is still its start. With
        // two images the first begins at 6 + 2 × 16 = 38; if that one takes 744 bytes, the second
        // begins at 782.
        Put32(directory, dataStart + static_cast<std::uint32_t>(data.size()));
        // An icon image's header counts the colour rows and the mask rows together.
        PutInfoHeader(data, art.Width(), 2 * art.Height(), 4, pixelBytes + maskBytes, 16);
        PutPalette(data);
        PutIndexedPixels(data, art);
        PutMask(data, art);
    }
    directory.insert(directory.end(), data.begin(), data.end());
    WriteFile(path, directory);
}

// Nearest-neighbour enlargement by a whole factor keeps the pixel art crisp at the larger theme sizes.
void WriteIconPng(const std::filesystem::path& path, const PixelArt& art, int factor)
{
    CheckArt(art);
    QImage image(art.Width() * factor, art.Height() * factor, QImage::Format_ARGB32);
    // 3780 dots per metre come to about 96 dots per inch.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Whole-number division maps a block of factor × factor pixels to one art pixel: at
            // factor 3, columns 3 to 5 read column 1. The factor must be at least 1.
            const int index = art.At(x / factor, y / factor);
            if (index == Transparent) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            } else {
                const PaletteEntry& entry = Palette[static_cast<std::size_t>(index)];
                image.setPixel(x, y, qRgb(entry.Red, entry.Green, entry.Blue));
            }
        }
    }
    // QImage::save does not create folders, so they must exist before it runs.
    std::filesystem::create_directories(path.parent_path());
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        Fail("cannot write", path.c_str());
    }
}
