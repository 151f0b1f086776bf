// Writes every built-in picture of Tavrune (glyphs, picture, icons) from the tables and drawing code below.
//
// Run by hand after changing a table: `tavrune_assetgen <output-root>`. The output is byte for byte the
// same on every run, so the committed files can be checked against a fresh run.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------------------
// Palette shared by every 16-colour file. In the art tables each pixel is the key of its entry; '.' is the
// art's own background (a palette entry, or transparent for the icon).

struct PaletteEntry {
    char key;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// clang-format off
constexpr std::array<PaletteEntry, 16> kPalette = {{
    //  key   red  green  blue
    {   'K',    0,    0,    0 },  // black
    {   'm',  128,    0,    0 },  // maroon
    {   'b',  168,  104,   48 },  // brown
    {   'o',  128,  128,    0 },  // olive
    {   'n',    0,    0,  128 },  // navy
    {   'd',   64,   64,   64 },  // dark grey
    {   'T',    0,  128,  128 },  // teal
    {   's',  192,  192,  192 },  // silver
    {   'g',  128,  128,  128 },  // grey
    {   'r',  255,    0,    0 },  // red
    {   'h',  248,  200,  152 },  // skin
    {   'y',  255,  255,    0 },  // yellow
    {   'H',  208,  144,   96 },  // skin in shadow
    {   't',    0,  191,  191 },  // light teal
    {   'c',    0,  255,  255 },  // cyan
    {   'w',  255,  255,  255 },  // white
}};
// clang-format on

constexpr int kTransparent = -1;
constexpr int kUnknownKey = -2;

constexpr int PaletteIndexOf(char key)
{
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return kUnknownKey;
}

struct PixelArt {
    const char* name;
    std::span<const std::string_view> rows;
    int background; // what '.' stands for

    int Width() const { return static_cast<int>(rows.front().size()); }
    int Height() const { return static_cast<int>(rows.size()); }
    int At(int x, int y) const
    {
        const char key = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return key == '.' ? background : PaletteIndexOf(key);
    }
};

[[noreturn]] void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "tavrune_assetgen: %s: %s\n", what, detail);
    std::exit(1);
}

// A typo in a table must stop the run rather than write a wrong file.
void CheckArt(const PixelArt& art)
{
    for (const std::string_view row : art.rows) {
        if (static_cast<int>(row.size()) != art.Width()) {
            Fail(art.name, "rows differ in length");
        }
        for (const char key : row) {
            if (key != '.' && PaletteIndexOf(key) == kUnknownKey) {
                Fail(art.name, "unknown colour key");
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Arrow glyphs of 上一步 and 下一步.

// clang-format off
constexpr std::array<std::string_view, 13> kLeftArrow = {
    ".............",
    "......K......",
    ".....KK......",
    "....KtK......",
    "...KttKKKKK..",
    "..KtttttttK..",
    ".KttttttttK..",
    "..KtttttttK..",
    "...KttKKKKK..",
    "....KtK......",
    ".....KK......",
    "......K......",
    ".............",
};

constexpr std::array<std::string_view, 13> kRightArrow = {
    ".............",
    "......K......",
    "......KK.....",
    "......KtK....",
    "..KKKKKttK...",
    "..KtttttttK..",
    "..KttttttttK.",
    "..KtttttttK..",
    "..KKKKKttK...",
    "......KtK....",
    "......KK.....",
    "......K......",
    ".............",
};

// The close button's open door: frame and dark doorway on the left, the leaf swung out towards the viewer
// on the right, its free edge nearer and so taller, with a yellow knob. The olive background (transparent,
// being the bottom-left pixel) is never used by the door itself.
constexpr std::array<std::string_view, 18> kCloseDoor = {
    "..............KKK.",
    ".KKKKKKKKKKKKKbbK.",
    ".KwwwwwwwwwKmbbbK.",
    ".KwKKKKKKKsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbybK.",
    ".KwKddddddsKmbybK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KKKKKKKKKKKKKbbK.",
    "..............KKK.",
};

// Application icon: a handshake, the teal sleeve with its cyan cuff from the left, the grey sleeve with
// its yellow cuff from the right; '.' is transparent.
constexpr std::array<std::string_view, 32> kIcon32 = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...........................KKKKK",
    "..........KKKKKKKKK.....KKKKssss",
    "........KKHHHHHHHHHK....KyyKssss",
    "KKKKK..KHHHHHHHHHHHHKKKKKyyKgggg",
    "ttttKKKHHHHHKKKKKKKKhhhhKyyKgggg",
    "ttttKccKHHHKhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHHKKKKKKKKKKhhhHKyyKgggg",
    "ttttKccKHKhhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHKhhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHKKKKKKKKKKKhhhHKyyKgggg",
    "TTTTKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "TTTTKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "TTTTKccKHHHKKKKKKKKKhhhHKyyKKKKK",
    "TTTTKccKHHHHKhhhhhhhhhHKKKKK....",
    "KKKKKKKKHHHHHKhhhhhhhhHK........",
    ".......KKKKKKKKKKKKKKKKK........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

constexpr std::array<std::string_view, 16> kIcon16 = {
    "................",
    "................",
    "................",
    ".............KKK",
    ".....KKKKK..KKss",
    "KK..KHHHHHKKyKgg",
    "tKKKHHKKKKhhyKgg",
    "tKcKHKhhhhhHyKgg",
    "tKcKKhHHHhhHyKgg",
    "tKcKHKhhhhhHyKgg",
    "TKcKKhHHHhhHyKgg",
    "TKcKHKhhhhhHyKKK",
    "KKKKHHKhhhHKKK..",
    "....KKKKKKKK....",
    "................",
    "................",
};
// clang-format on

// ---------------------------------------------------------------------------------------------------------
// Little-endian writing of the Windows bitmap structures.

void Put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFu));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;

constexpr std::uint32_t RowStride(int width, int bitsPerPixel)
{
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31u) / 32u) * 4u;
}

void PutInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize, std::uint32_t colours)
{
    Put32(out, kInfoHeaderSize);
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

void PutPalette(Bytes& out)
{
    for (const PaletteEntry& entry : kPalette) {
        out.push_back(entry.blue);
        out.push_back(entry.green);
        out.push_back(entry.red);
        out.push_back(0);
    }
}

// 4-bit rows, bottom-up; a transparent pixel stores index 0 and relies on the icon's mask.
void PutIndexedPixels(Bytes& out, const PixelArt& art)
{
    const std::uint32_t stride = RowStride(art.Width(), 4);
    for (int y = art.Height() - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < art.Width(); ++x) {
            const int index = art.At(x, y);
            const auto nibble = static_cast<std::uint8_t>(index < 0 ? 0 : index);
            const auto byte = static_cast<std::size_t>(x / 2);
            row[byte] = static_cast<std::uint8_t>(row[byte] | (x % 2 == 0 ? nibble << 4 : nibble));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

void PutMask(Bytes& out, const PixelArt& art)
{
    const std::uint32_t stride = RowStride(art.Width(), 1);
    for (int y = art.Height() - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < art.Width(); ++x) {
            if (art.At(x, y) == kTransparent) {
                const auto byte = static_cast<std::size_t>(x / 8);
                row[byte] = static_cast<std::uint8_t>(row[byte] | (0x80u >> (x % 8)));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Fail("cannot write", path.c_str());
    }
}

void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0); // two reserved words
    Put32(out, pixelOffset);
}

void WriteIndexedBmp(const fs::path& path, const PixelArt& art)
{
    CheckArt(art);
    const std::uint32_t imageSize = RowStride(art.Width(), 4) * static_cast<std::uint32_t>(art.Height());
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, art.Width(), art.Height(), 4, imageSize, 16);
    PutPalette(out);
    PutIndexedPixels(out, art);
    WriteFile(path, out);
}

void WriteTrueColourBmp(const fs::path& path, const QImage& image)
{
    const std::uint32_t stride = RowStride(image.width(), 24);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height());
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.width(), image.height(), 24, imageSize, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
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

void WriteIcon(const fs::path& path, std::span<const PixelArt> images)
{
    constexpr std::uint32_t kDirectoryHeader = 6;
    constexpr std::uint32_t kDirectoryEntry = 16;
    Bytes directory;
    Bytes data;
    Put16(directory, 0); // reserved
    Put16(directory, 1); // icon, not cursor
    Put16(directory, static_cast<unsigned>(images.size()));
    const auto dataStart = kDirectoryHeader + kDirectoryEntry * static_cast<std::uint32_t>(images.size());
    for (const PixelArt& art : images) {
        CheckArt(art);
        const auto height = static_cast<std::uint32_t>(art.Height());
        const std::uint32_t pixelBytes = RowStride(art.Width(), 4) * height;
        const std::uint32_t maskBytes = RowStride(art.Width(), 1) * height;
        const std::uint32_t size = kInfoHeaderSize + kPaletteSize + pixelBytes + maskBytes;
        directory.push_back(static_cast<std::uint8_t>(art.Width()));
        directory.push_back(static_cast<std::uint8_t>(art.Height()));
        directory.push_back(16); // colours
        directory.push_back(0); // reserved
        Put16(directory, 1); // planes
        Put16(directory, 4); // bits per pixel
        Put32(directory, size);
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
void WriteIconPng(const fs::path& path, const PixelArt& art, int factor)
{
    CheckArt(art);
    QImage image(art.Width() * factor, art.Height() * factor, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int index = art.At(x / factor, y / factor);
            if (index == kTransparent) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            } else {
                const PaletteEntry& entry = kPalette[static_cast<std::size_t>(index)];
                image.setPixel(x, y, qRgb(entry.red, entry.green, entry.blue));
            }
        }
    }
    fs::create_directories(path.parent_path());
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        Fail("cannot write", path.c_str());
    }
}

// ---------------------------------------------------------------------------------------------------------
// The picture: a frosty riverside with the slogan 朋友遍天下 in red brush strokes down its left side.

constexpr int kPictureWidth = 122;
constexpr int kPictureHeight = 233;

// Our own generator, so that the frost comes out the same on every machine.
class XorShift {
public:
    explicit XorShift(std::uint32_t seed)
        : state_(seed)
    {
    }

    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    double Uniform(double low, double high) { return low + (high - low) * (Next() / 4294967296.0); }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint32_t>(bound)); }

private:
    std::uint32_t state_;
};

struct GridPoint {
    double x;
    double y;
};

// One brush stroke of a character on a 16 × 16 grid, y downwards.
struct Stroke {
    int character; // 0 to 4, top to bottom
    int count;
    std::array<GridPoint, 4> points;
};

// clang-format off
constexpr std::array kSloganStrokes = std::to_array<Stroke>({
    // 朋: two 月 side by side
    { 0, 3, {{ { 2.0,  1.0}, { 2.0, 11.0}, { 0.8, 15.0} }} },
    { 0, 3, {{ { 2.0,  1.0}, { 6.8,  1.0}, { 6.8, 15.0} }} },
    { 0, 2, {{ { 6.8, 15.0}, { 5.6, 14.0} }} },
    { 0, 2, {{ { 2.0,  5.5}, { 6.8,  5.5} }} },
    { 0, 2, {{ { 2.0,  9.5}, { 6.8,  9.5} }} },
    { 0, 3, {{ { 9.6,  1.0}, { 9.6, 11.0}, { 8.4, 15.0} }} },
    { 0, 3, {{ { 9.6,  1.0}, {14.8,  1.0}, {14.8, 15.0} }} },
    { 0, 2, {{ {14.8, 15.0}, {13.4, 14.0} }} },
    { 0, 2, {{ { 9.6,  5.5}, {14.8,  5.5} }} },
    { 0, 2, {{ { 9.6,  9.5}, {14.8,  9.5} }} },
    // 友
    { 1, 2, {{ { 1.0,  4.5}, {15.0,  4.5} }} },
    { 1, 3, {{ { 7.0,  0.5}, { 6.0,  7.0}, { 1.0, 15.0} }} },
    { 1, 3, {{ { 6.0,  8.5}, {12.5,  8.5}, { 5.5, 15.0} }} },
    { 1, 2, {{ { 7.5, 10.5}, {15.0, 15.0} }} },
    // 遍: 辶 wrapping 扁
    { 2, 2, {{ { 1.5,  1.5}, { 3.0,  3.0} }} },
    { 2, 3, {{ { 0.5,  6.0}, { 3.5,  6.0}, { 3.0, 11.5} }} },
    { 2, 3, {{ { 3.0, 11.5}, { 5.5, 14.5}, {15.5, 15.0} }} },
    { 2, 2, {{ {10.0,  0.2}, {11.0,  1.2} }} },
    { 2, 3, {{ { 6.5,  2.3}, {14.5,  2.3}, {14.5,  5.2} }} },
    { 2, 2, {{ { 6.5,  5.2}, {14.5,  5.2} }} },
    { 2, 3, {{ { 6.5,  2.3}, { 6.5,  7.5}, { 5.5, 12.5} }} },
    { 2, 3, {{ { 7.8,  8.0}, {15.0,  8.0}, {15.0, 12.8} }} },
    { 2, 2, {{ { 7.8,  8.0}, { 7.8, 12.8} }} },
    { 2, 2, {{ { 7.8, 10.4}, {15.0, 10.4} }} },
    { 2, 2, {{ {10.2,  8.0}, {10.2, 12.8} }} },
    { 2, 2, {{ {12.6,  8.0}, {12.6, 12.8} }} },
    // 天
    { 3, 2, {{ { 3.0,  2.5}, {13.0,  2.5} }} },
    { 3, 2, {{ { 1.0,  7.5}, {15.0,  7.5} }} },
    { 3, 3, {{ { 8.0,  2.5}, { 7.5,  8.5}, { 1.5, 15.0} }} },
    { 3, 2, {{ { 8.5,  8.5}, {15.0, 15.0} }} },
    // 下
    { 4, 2, {{ { 1.0,  2.0}, {15.0,  2.0} }} },
    { 4, 2, {{ { 7.5,  2.0}, { 7.5, 15.5} }} },
    { 4, 2, {{ { 9.0,  6.0}, {12.0,  9.0} }} },
});
// clang-format on

constexpr double kGlyphLeft = 5.0;
constexpr double kGlyphTop = 8.0;
constexpr double kGlyphSize = 28.0;
constexpr double kGlyphPitch = 29.5;
constexpr double kHorizon = 92.0;
constexpr double kShore = 202.0;

void DrawSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(170, 186, 204));
    sky.setColorAt(1.0, QColor(228, 231, 236));
    painter.fillRect(QRectF(0, 0, kPictureWidth, kHorizon + 1), sky);
}

void DrawWater(QPainter& painter, XorShift& random)
{
    QLinearGradient water(0, kHorizon, 0, kShore);
    water.setColorAt(0.0, QColor(150, 164, 180));
    water.setColorAt(0.25, QColor(118, 136, 156));
    water.setColorAt(1.0, QColor(78, 96, 118));
    painter.fillRect(QRectF(0, kHorizon, kPictureWidth, kShore - kHorizon + 2), water);
    // Glints on the ripples, denser and shorter towards the far bank.
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 70; ++i) {
        const double depth = random.Uniform(0.0, 1.0);
        const double y = kHorizon + 4 + depth * depth * (kShore - kHorizon - 8);
        const double x = random.Uniform(-10, kPictureWidth);
        const double length = 3 + depth * random.Uniform(6, 22);
        painter.setPen(QPen(QColor(214, 224, 232, 70 + random.Below(110)), 0.6 + depth * 0.6));
        painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
}

// Distant frosted woods along the far bank, with a dark line where they meet the water.
void DrawFarBank(QPainter& painter, XorShift& random)
{
    QPainterPath woods;
    woods.moveTo(0, kHorizon + 1);
    for (int x = 0; x <= kPictureWidth; x += 2) {
        woods.lineTo(x, kHorizon - 3 - random.Uniform(0, 6) - (x > 70 ? 3 : 0));
    }
    woods.lineTo(kPictureWidth, kHorizon + 1);
    woods.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(206, 212, 220));
    painter.drawPath(woods);
    painter.setBrush(QColor(120, 132, 146));
    painter.drawRect(QRectF(0, kHorizon - 1, kPictureWidth, 1.5));
}

void DrawNearBank(QPainter& painter, XorShift& random)
{
    QPainterPath bank;
    bank.moveTo(0, kPictureHeight);
    bank.lineTo(0, kShore + 6);
    for (int x = 0; x <= kPictureWidth; x += 6) {
        bank.lineTo(x, kShore - 2 + random.Uniform(0, 5) - x * 0.06);
    }
    bank.lineTo(kPictureWidth, kPictureHeight);
    bank.closeSubpath();
    painter.setPen(Qt::NoPen);
    QLinearGradient snow(0, kShore - 8, 0, kPictureHeight);
    snow.setColorAt(0.0, QColor(236, 240, 244));
    snow.setColorAt(1.0, QColor(200, 210, 222));
    painter.setBrush(snow);
    painter.drawPath(bank);
    for (int i = 0; i < 40; ++i) {
        const double x = random.Uniform(0, kPictureWidth);
        const double y = random.Uniform(kShore + 6, kPictureHeight);
        painter.setPen(QPen(QColor(176, 188, 204, 120), 0.8));
        painter.drawLine(QPointF(x, y), QPointF(x + random.Uniform(3, 9), y + random.Uniform(-0.5, 0.5)));
    }
}

QPointF Towards(QPointF from, double angle, double length)
{
    return from + QPointF(std::cos(angle) * length, -std::sin(angle) * length);
}

// Rime: a cloud of white dots around a twig tip and a few fine strands hanging from it.
void DrawRime(QPainter& painter, XorShift& random, QPointF tip)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const QPointF at = tip + QPointF(random.Uniform(-2.5, 2.5), random.Uniform(-2.5, 2.5));
        const double radius = random.Uniform(0.4, 1.1);
        painter.setBrush(QColor(250, 252, 255, 120 + random.Below(110)));
        painter.drawEllipse(at, radius, radius);
    }
    painter.setBrush(Qt::NoBrush);
    for (int i = random.Below(4) / 3; i > 0; --i) {
        const double drop = random.Uniform(4, 10);
        const double sway = random.Uniform(-3, 3);
        QPainterPath strand(tip);
        strand.quadTo(tip + QPointF(sway, drop * 0.4), tip + QPointF(sway * 0.5, drop));
        painter.setPen(QPen(QColor(244, 248, 252, 150), 0.7));
        painter.drawPath(strand);
    }
}

void DrawBranch(QPainter& painter, XorShift& random, QPointF from, double angle, double length, double width, int depth,
    bool isTrunk)
{
    const QPointF to = Towards(from, angle, length);
    // Thick wood shows dark under its frost; thin twigs are frost all through.
    const QColor wood = depth > 4 ? QColor(72, 74, 82) : QColor(236, 240, 246, 210);
    painter.setPen(QPen(wood, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    if (depth > 4) {
        painter.setPen(QPen(QColor(246, 248, 252, 200), width * 0.45, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from + QPointF(-width * 0.25, 0), to + QPointF(-width * 0.25, 0));
    }
    if (depth == 0) {
        DrawRime(painter, random, to);
        return;
    }
    const int children = 2 + random.Below(2);
    const int firstSide = random.Below(2); // else every fork would open to the same side first
    for (int i = 0; i < children; ++i) {
        // The trunk stays bare up to its upper third, so the water shows between the trees.
        const double along = i == 0 ? 1.0 : random.Uniform(isTrunk ? 0.7 : 0.45, 0.95);
        const QPointF start = from + (to - from) * along;
        const double turn
            = i == 0 ? random.Uniform(-0.25, 0.25) : random.Uniform(0.35, 0.8) * ((i + firstSide) % 2 ? 1 : -1);
        DrawBranch(
            painter, random, start, angle + turn, length * random.Uniform(0.6, 0.72), width * 0.68, depth - 1, false);
    }
}

struct Tree {
    double x;
    double baseY;
    double lean; // radians from upright, positive to the left
    double trunkLength;
    double trunkWidth;
    int depth;
};

// clang-format off
constexpr std::array<Tree, 4> kTrees = {{
    //    x    base   lean  trunk  width  depth
    {   96.0, 224.0,  0.00,  86.0,   4.5,    7 },
    {   64.0, 214.0, -0.05,  62.0,   3.5,    7 },
    {  119.0, 230.0,  0.28,  48.0,   3.0,    6 },
    {   44.0, 210.0,  0.16,  36.0,   2.2,    6 },
}};
// clang-format on

void DrawTrees(QPainter& painter, XorShift& random)
{
    for (const Tree& tree : kTrees) {
        DrawBranch(painter, random, QPointF(tree.x, tree.baseY), std::numbers::pi / 2 + tree.lean, tree.trunkLength,
            tree.trunkWidth, tree.depth, true);
    }
}

void DrawSlogan(QPainter& painter)
{
    const double unit = kGlyphSize / 16.0;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(200, 22, 26), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Stroke& stroke : kSloganStrokes) {
        const double top = kGlyphTop + stroke.character * kGlyphPitch;
        QPainterPath path;
        for (int i = 0; i < stroke.count; ++i) {
            const GridPoint& point = stroke.points[static_cast<std::size_t>(i)];
            const QPointF at(kGlyphLeft + point.x * unit, top + point.y * unit);
            if (i == 0) {
                path.moveTo(at);
            } else {
                path.lineTo(at);
            }
        }
        painter.drawPath(path);
    }
}

QImage DrawPicture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    XorShift random(0x7A5E1999u);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSky(painter);
    DrawFarBank(painter, random);
    DrawWater(painter, random);
    DrawNearBank(painter, random);
    DrawTrees(painter, random);
    DrawSlogan(painter);
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrune_assetgen <output-root>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    const fs::path assets = root / "app" / "assets";

    const PixelArt leftArrow{"left arrow", kLeftArrow, PaletteIndexOf('s')};
    const PixelArt rightArrow{"right arrow", kRightArrow, PaletteIndexOf('s')};
    const PixelArt closeDoor{"close door", kCloseDoor, PaletteIndexOf('o')};
    const std::array<PixelArt, 2> icon = {{
        {"icon 32", kIcon32, kTransparent},
        {"icon 16", kIcon16, kTransparent},
    }};

    WriteIndexedBmp(assets / "left.bmp", leftArrow);
    WriteIndexedBmp(assets / "right.bmp", rightArrow);
    WriteIndexedBmp(root / "components" / "glyphs" / "close.bmp", closeDoor);
    WriteTrueColourBmp(assets / "picture.bmp", DrawPicture());
    WriteIcon(assets / "tavrune.ico", icon);

    struct ThemeSize {
        int size;
        const PixelArt& art;
        int factor;
    };
    // The hicolor sizes, each a whole-factor enlargement of the 16 or the 32 pixel image.
    // clang-format off
  const std::array<ThemeSize, 6> themeSizes = {{
    // size  art      factor
    {   16,  icon[1],  1 },
    {   32,  icon[0],  1 },
    {   48,  icon[1],  3 },
    {   64,  icon[0],  2 },
    {  128,  icon[0],  4 },
    {  256,  icon[0],  8 },
  }};
    // clang-format on
    for (const ThemeSize& theme : themeSizes) {
        const std::string folder = std::to_string(theme.size) + "x" + std::to_string(theme.size);
        WriteIconPng(assets / "icons" / folder / "org.example.Tavrune.png", theme.art, theme.factor);
    }
    return 0;
}
