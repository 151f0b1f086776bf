// Reading uncompressed bitmaps from their bytes, against the toolkit's own reader.
#include "components/BitmapFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QRgb Colour(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 0xFF, (x * 13 + y * 29 + 7) & 0xFF, (x * 5 + y * 71 + 200) & 0xFF);
}

// Every pixel differs from its neighbours, in every channel or in its palette index, so that a
// value read from the wrong place shows. Without colours, 24 bits a pixel.
QImage Pattern(int width, int height, int colours)
{
    if (colours == 0) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, Colour(x, y));
        }
        return image;
    }
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(Colour(i, 3 * i));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>(x * 7 + y * 3 + x / 3) % static_cast<uint>(colours));
    }
    return colours == 2 ? image.convertToFormat(QImage::Format_Mono) : image;
}

QByteArray BitmapFile(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

QImage ToolkitRead(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Read from a copy that ends where the file does, so that the sanitizers see a read past its end.
QImage ReadExact(QByteArrayView file)
{
    const std::vector<char> copy(file.begin(), file.end());
    return UncompressedBitmap(QByteArrayView(copy.data(), static_cast<qsizetype>(copy.size())));
}

int BitsPerPixel(const QByteArray& file)
{
    return static_cast<uchar>(file[28]) | static_cast<uchar>(file[29]) << 8;
}

struct DepthCase {
    int Colours; // 0 for 24 bits
    int Bits;
};

class UncompressedBitmapTest : public testing::TestWithParam<DepthCase> { };

// Widths around each four-pixel step and each row's padding, where a wide read could run past a
// row or a step could stop short of its end.
TEST_P(UncompressedBitmapTest, ReadsEveryWidthAsTheToolkitDoes)
{
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 17, 21, 122}) {
        const QByteArray file = BitmapFile(Pattern(width, 3, GetParam().Colours));
        ASSERT_EQ(BitsPerPixel(file), GetParam().Bits) << width;
        const QImage expected = ToolkitRead(file);
        ASSERT_FALSE(expected.isNull()) << width;
        EXPECT_EQ(ReadExact(file).convertToFormat(QImage::Format_RGB32), expected) << "width " << width;
    }
}

TEST_P(UncompressedBitmapTest, RefusesAFileThatEndsBeforeItsPixels)
{
    const QByteArray file = BitmapFile(Pattern(13, 3, GetParam().Colours));
    EXPECT_FALSE(ReadExact(file).isNull());
    EXPECT_TRUE(ReadExact(file.first(file.size() - 1)).isNull());
    EXPECT_TRUE(ReadExact(file.first(54)).isNull());
    EXPECT_TRUE(ReadExact(file.first(2)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Depths, UncompressedBitmapTest,
    testing::Values(DepthCase{0, 24}, DepthCase{256, 8}, DepthCase{16, 4}, DepthCase{2, 1}),
    [](const testing::TestParamInfo<DepthCase>& param) { return "Bits" + std::to_string(param.param.Bits); });

TEST(UncompressedBitmap, RefusesWhatIsNotAPlainBitmap)
{
    QByteArray file = BitmapFile(Pattern(8, 2, 0));
    QByteArray notBitmap = file;
    notBitmap[0] = 'P';
    EXPECT_TRUE(ReadExact(notBitmap).isNull());
    // Run-length compressed: the toolkit's reader takes those.
    QByteArray compressed = file;
    compressed[30] = 1;
    EXPECT_TRUE(ReadExact(compressed).isNull());
}

} // namespace
