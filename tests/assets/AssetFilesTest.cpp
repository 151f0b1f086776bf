// Checks the committed asset files: their headers byte by byte, the arrow glyphs pixel by pixel, the door and
// icon art, and that the themed PNG icons are the icon's own images enlarged.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads image files from the repository and checks them at two levels: raw bytes, through
// little-endian readers that follow the BMP and ICO layouts, and decoded pixels, through Qt. The
// readers report no errors of their own: a missing file becomes an empty vector or a null image,
// so tests check size or validity before they index. Parameterized fixtures repeat the same checks
// for each bitmap, arrow, icon image and theme size. The theme tests take the ICO file as their
// reference, so changing the icon means regenerating the PNG files too.
std::filesystem::path RepoPath(std::string_view relative)
{
    return std::filesystem::path(TAVRUNE_REPO_ROOT) / relative;
}

// A file that cannot be opened yields an empty vector, not an error. Callers need a size check
// before using operator[]; the Le readers use at(), which throws instead of reading past the end.
Bytes ReadBytes(std::string_view relative)
{
    // Binary mode keeps the bytes as stored on platforms where text mode would translate line
    // endings.
    std::ifstream file(RepoPath(relative), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An unreadable file gives a null image of size 0 by 0, which the callers catch by asserting the
// size or isNull().
QImage ReadImage(std::string_view relative)
{
    return QImage(QString::fromStdString(RepoPath(relative).string()));
}

std::uint32_t Le16(const Bytes& bytes, std::size_t at)
{
    // The shift binds tighter than the OR, so the second byte becomes the high one: 34 12 in the
    // file reads as 0x1234.
    return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// Le16 returns an unsigned value, so moving the upper half up by 16 cannot overflow a signed int,
// even when the top bit is set.
std::uint32_t Le32(const Bytes& bytes, std::size_t at)
{
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// Needed for width and height, which the format stores signed: FF FF FF FF reads as -1.
std::int32_t LeSigned32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(Le32(bytes, at));
}

// A test name from a file path: "app/assets/left.bmp" becomes "app_assets_left_bmp".
std::string NameFromPath(std::string_view path)
{
    std::string name(path);
    // The lambda takes unsigned char because std::isalnum is undefined for negative char values.
    // GoogleTest accepts just letters, digits and underscores in these names.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

// Bytes in one stored row, rounded up to a multiple of four. Width 13 at 4 bits is 52 bits, (52 +
// 31) / 32 = 2 words, so 8 bytes. Width 122 at 24 bits is 2928 bits, 92 words, so 368 bytes, of
// which 366 hold pixels. The division has to come before the final multiplication, or the rounding
// is lost.
std::uint32_t RowStride(std::uint32_t width, std::uint32_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;

// The fields of a BITMAPINFOHEADER that starts at `at`.
struct InfoHeader {
    std::uint32_t Size;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Planes;
    std::uint32_t Bits;
    std::uint32_t Compression;
    std::uint32_t ImageSize;
    std::uint32_t ColoursUsed;
};

InfoHeader ReadInfoHeader(const Bytes& bytes, std::size_t at)
{
    // The values fill InfoHeader by position, so their order must match its members. The jump from
    // offset 20 to 32 passes over the two resolution fields, which these tests do not check.
    return {Le32(bytes, at), LeSigned32(bytes, at + 4), LeSigned32(bytes, at + 8), Le16(bytes, at + 12),
        Le16(bytes, at + 14), Le32(bytes, at + 16), Le32(bytes, at + 20), Le32(bytes, at + 32)};
}

// A colour count of 0 means the full palette for the depth: 16 entries at 4 bits. At 24 bits the
// pixels carry their own colours and the result is 0.
std::uint32_t PaletteLength(const InfoHeader& header)
{
    if (header.ColoursUsed != 0)
        return header.ColoursUsed;
    return header.Bits <= 8 ? 1u << header.Bits : 0u;
}

// ---------------------------------------------------------------------------------------------------------
// BMP headers

struct BmpCase {
    const char* Path;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Bits;
    // Counted in entries, each taking 4 bytes in the file.
    std::uint32_t PaletteLength;
};

// clang-format off
constexpr std::array<BmpCase, 4> BmpCases = {{
  //  path                           width  height  bits  palette
  { "app/assets/left.bmp",              13,     13,    4,      16 },
  { "app/assets/right.bmp",             13,     13,    4,      16 },
  { "components/glyphs/close.bmp",      18,     18,    4,      16 },
  { "app/assets/picture.bmp",          122,    233,   24,       0 },
}};
// clang-format on

class BmpFile : public ::testing::TestWithParam<BmpCase> { };

TEST_P(BmpFile, HeadersDescribeTheExpectedBottomUpBitmap)
{
    const BmpCase& expected = GetParam();
    const Bytes bytes = ReadBytes(expected.Path);
    // The reads through bytes[0] and bytes[1] below are unchecked, so a missing or truncated file
    // has to stop here.
    ASSERT_GE(bytes.size(), FileHeaderSize + InfoHeaderSize);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le32(bytes, 2), bytes.size());
    EXPECT_EQ(Le32(bytes, 6), 0u) << "reserved words";

    const InfoHeader header = ReadInfoHeader(bytes, FileHeaderSize);
    EXPECT_EQ(header.Size, InfoHeaderSize);
    EXPECT_EQ(header.Width, expected.Width);
    EXPECT_EQ(header.Height, expected.Height) << "a positive height stores the rows bottom-up";
    EXPECT_EQ(header.Planes, 1u);
    EXPECT_EQ(header.Bits, expected.Bits);
    EXPECT_EQ(header.Compression, 0u);
    EXPECT_EQ(PaletteLength(header), expected.PaletteLength);

    const std::uint32_t stride = RowStride(static_cast<std::uint32_t>(expected.Width), expected.Bits);
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(expected.Height);
    const std::uint32_t offset = Le32(bytes, 10);
    // The pixels start right after the palette: 14 + 40 + 4 * 16 = 118 for the 4-bit files, and 54
    // for the picture without a palette.
    EXPECT_EQ(offset, FileHeaderSize + InfoHeaderSize + 4 * expected.PaletteLength);
    // The format allows an uncompressed bitmap to leave its image size as 0, so both forms are
    // accepted.
    EXPECT_TRUE(header.ImageSize == 0 || header.ImageSize == pixelBytes) << header.ImageSize;
    // Rules out missing rows and trailing bytes. For left.bmp this is 118 + 8 * 13 = 222 bytes.
    ASSERT_EQ(bytes.size(), offset + pixelBytes);
}

TEST_P(BmpFile, RowPaddingIsZero)
{
    const BmpCase& expected = GetParam();
    const Bytes bytes = ReadBytes(expected.Path);
    const auto width = static_cast<std::uint32_t>(expected.Width);
    const std::uint32_t stride = RowStride(width, expected.Bits);
    const std::uint32_t usedBits = width * expected.Bits;
    // Makes the unchecked indexing in the loop below stay inside the file.
    ASSERT_EQ(bytes.size(), Le32(bytes, 10) + stride * static_cast<std::uint32_t>(expected.Height));
    for (std::int32_t row = 0; row < expected.Height; ++row) {
        const std::size_t start = Le32(bytes, 10) + static_cast<std::size_t>(row) * stride;
        // Walks the bits after the last pixel up to the end of the row. At 13 pixels of 4 bits
        // these are bits 52 to 63, starting with the low half of byte 6.
        for (std::uint32_t bit = usedBits; bit < stride * 8; ++bit) {
            const std::uint8_t byte = bytes[start + bit / 8];
            // Bit 0 of a row is the highest bit of its first byte, hence 7 - bit % 8.
            ASSERT_EQ(byte >> (7 - bit % 8) & 1, 0) << "row " << row << " bit " << bit;
        }
    }
}

TEST_P(BmpFile, QtReadsItAtItsSize)
{
    const QImage image = ReadImage(GetParam().Path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), GetParam().Width);
    EXPECT_EQ(image.height(), GetParam().Height);
}

std::string BmpName(const ::testing::TestParamInfo<BmpCase>& row)
{
    return NameFromPath(row.param.Path);
}

INSTANTIATE_TEST_SUITE_P(Assets, BmpFile, ::testing::ValuesIn(BmpCases), BmpName);

// ---------------------------------------------------------------------------------------------------------
// Arrow glyphs, against the rows the glyph buttons were designed from: '.' silver (the transparent colour),
// K black, t teal.

struct ArrowCase {
    const char* Path;
    std::array<std::string_view, 13> Rows;
};

// clang-format off
const std::array<ArrowCase, 2> ArrowCases = {{
  { "app/assets/left.bmp", {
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
  } },
  { "app/assets/right.bmp", {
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
  } },
}};
// clang-format on

QRgb ArrowColour(char key)
{
    switch (key) {
    case '.':
        return qRgb(192, 192, 192);
    case 'K':
        return qRgb(0, 0, 0);
    case 't':
        return qRgb(0, 191, 191);
    default:
        // Magenta is none of the three designed colours, so a mistyped key in the rows shows up as
        // a mismatch.
        return qRgb(255, 0, 255);
    }
}

class ArrowGlyph : public ::testing::TestWithParam<ArrowCase> { };

TEST_P(ArrowGlyph, EveryPixelIsTheDesignedColour)
{
    const QImage image = ReadImage(GetParam().Path);
    // The loops index the 13 by 13 table and the image with the same coordinates, so the size must
    // match first.
    ASSERT_EQ(image.size(), QSize(13, 13));
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            const char key = GetParam().Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // QColor built from a QRgb ignores alpha, so the comparison covers red, green and
            // blue.
            EXPECT_EQ(QColor(image.pixel(x, y)), QColor(ArrowColour(key)))
                << "x " << x << " y " << y << " '" << key << "'";
        }
    }
}

std::string ArrowName(const ::testing::TestParamInfo<ArrowCase>& row)
{
    return NameFromPath(row.param.Path);
}

INSTANTIATE_TEST_SUITE_P(Assets, ArrowGlyph, ::testing::ValuesIn(ArrowCases), ArrowName);

// ---------------------------------------------------------------------------------------------------------
// Close glyph: its bottom-left pixel gives the transparent colour, so that colour must mean background only.

TEST(CloseGlyph, TransparentColourIsOnlyTheBackgroundAroundTheDoor)
{
    const QImage image = ReadImage("components/glyphs/close.bmp");
    ASSERT_EQ(image.size(), QSize(18, 18));
    // QImage counts y downwards, so row 17 is the bottom one whatever order the file stores its
    // rows in.
    const QRgb transparent = image.pixel(0, 17);
    // Flood the transparent colour in from the edges; a pixel of that colour that the flood cannot reach would
    // be a hole punched into the door.
    std::vector<bool> reached(18 * 18, false);
    std::vector<QPoint> todo;
    // Corners are pushed more than once; the reached check below drops the repeats.
    for (int i = 0; i < 18; ++i) {
        for (const QPoint edge : {QPoint(i, 0), QPoint(i, 17), QPoint(0, i), QPoint(17, i)})
            todo.push_back(edge);
    }
    while (!todo.empty()) {
        const QPoint at = todo.back();
        todo.pop_back();
        // Neighbours are pushed without a range check, so this must come before the index is
        // computed. From (0, 5) the step left gives (-1, 5), whose index 89 would be mistaken for
        // (17, 4).
        if (at.x() < 0 || at.y() < 0 || at.x() >= 18 || at.y() >= 18)
            continue;
        const auto index = static_cast<std::size_t>(at.y() * 18 + at.x());
        if (reached[index] || image.pixel(at) != transparent)
            continue;
        reached[index] = true;
        // Spreads in four directions and not diagonally, so a pocket that touches the background
        // just at a corner still counts as a hole.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            todo.push_back(at + step);
    }
    int doorPixels = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            if (image.pixel(x, y) == transparent) {
                EXPECT_TRUE(reached[static_cast<std::size_t>(y * 18 + x)]) << "x " << x << " y " << y;
            } else {
                ++doorPixels;
            }
        }
    }
    // An image of nothing but background would pass the loop above; requiring 162 of the 324
    // pixels rules that out.
    EXPECT_GE(doorPixels, 18 * 18 / 2) << "the door should fill most of the glyph";
}

TEST(CloseGlyph, HasPureBlackPixelsForTheDisabledLook)
{
    // A disabled glyph button etches only the glyph's pure-black pixels; without them the door would vanish.
    const QImage image = ReadImage("components/glyphs/close.bmp");
    ASSERT_FALSE(image.isNull());
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    }
    EXPECT_GE(black, 18 * 4) << "the door's outline";
}

// ---------------------------------------------------------------------------------------------------------
// Picture

TEST(Picture, RedSloganRunsDownTheLeftFromNearTheTopToAboutTwoThirds)
{
    const QImage image = ReadImage("app/assets/picture.bmp");
    ASSERT_EQ(image.size(), QSize(122, 233));
    // The bounds start inside out, so the first red pixel sets all four. If none is found, top
    // stays 233 and the first check below fails.
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour(image.pixel(x, y));
            if (colour.red() >= 150 && colour.green() <= 90 && colour.blue() <= 90) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // A picture stored top-down by mistake would put the slogan at the bottom.
    EXPECT_LE(top, image.height() / 10);
    // Multiplying before dividing keeps the percentage in integers: for height 233 the lowest red
    // row must lie between 128 and 174.
    EXPECT_GE(bottom, image.height() * 55 / 100);
    EXPECT_LE(bottom, image.height() * 75 / 100);
    EXPECT_LT(right, image.width() / 2);
    EXPECT_GE(right - left, image.width() / 5) << "large characters";
}

// ---------------------------------------------------------------------------------------------------------
// Application icon

struct IconEntry {
    std::uint32_t Size;
};

// In the order of the file's directory. The IconImage tests use positions in this array as their
// parameter, so reordering it changes which entry they read.
constexpr std::array<IconEntry, 2> IconEntries = {{{32}, {16}}};
constexpr std::size_t IconDirectorySize = 6;
constexpr std::size_t IconEntrySize = 16;

TEST(IconFile, DirectoryListsA32AndA16PixelImageOf16Colours)
{
    const Bytes bytes = ReadBytes("app/assets/tavrune.ico");
    // Covers the whole directory, 6 + 2 * 16 = 38 bytes, because the entry bytes below are read
    // unchecked.
    ASSERT_GE(bytes.size(), IconDirectorySize + IconEntries.size() * IconEntrySize);
    EXPECT_EQ(Le16(bytes, 0), 0u);
    EXPECT_EQ(Le16(bytes, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(Le16(bytes, 4), IconEntries.size());
    // The first image starts at 38, straight after the directory; each pass adds the length the
    // entry states. After the last entry the sum must equal the file size, so gaps, overlaps and
    // trailing bytes all fail.
    std::uint32_t expectedOffset = IconDirectorySize + IconEntries.size() * IconEntrySize;
    for (std::size_t i = 0; i < IconEntries.size(); ++i) {
        SCOPED_TRACE(IconEntries[i].Size);
        const std::size_t entry = IconDirectorySize + i * IconEntrySize;
        EXPECT_EQ(bytes[entry], IconEntries[i].Size);
        EXPECT_EQ(bytes[entry + 1], IconEntries[i].Size);
        EXPECT_EQ(bytes[entry + 2], 16) << "colours";
        EXPECT_EQ(bytes[entry + 3], 0) << "reserved";
        EXPECT_EQ(Le16(bytes, entry + 4), 1u) << "planes";
        EXPECT_EQ(Le16(bytes, entry + 6), 4u) << "bits per pixel";
        // The images follow the directory back to back and end with the file.
        EXPECT_EQ(Le32(bytes, entry + 12), expectedOffset);
        expectedOffset += Le32(bytes, entry + 8);
    }
    EXPECT_EQ(expectedOffset, bytes.size());
}

// The parameter is an index into IconEntries. The accessors build on one another: the directory
// entry gives the start of the image, then come its header, a 16-colour palette, the colour rows
// and the mask rows. Tests assert InFile() first, because the offsets come from the file and may
// point anywhere.
class IconImage : public ::testing::TestWithParam<std::size_t> {
protected:
    IconImage()
        : bytes_(ReadBytes("app/assets/tavrune.ico"))
    {
    }

    std::uint32_t Size() const { return IconEntries[GetParam()].Size; }
    std::size_t Entry() const { return IconDirectorySize + GetParam() * IconEntrySize; }
    std::size_t Start() const { return Le32(bytes_, Entry() + 12); }
    // The palette length is taken as 16 rather than read from the header;
    // HeaderCountsColourAndMaskRows checks that assumption.
    std::size_t ColourRows() const { return Start() + InfoHeaderSize + 16 * 4; }
    std::size_t MaskRows() const { return ColourRows() + RowStride(Size(), 4) * Size(); }
    bool InFile() const
    {
        // The order of the two conditions matters: MaskRows() reads the directory, which must be
        // known to exist, or at() would throw.
        return bytes_.size() >= IconDirectorySize + IconEntries.size() * IconEntrySize
            && MaskRows() + RowStride(Size(), 1) * Size() <= bytes_.size();
    }

    // x and y from the top left; the rows are stored bottom-up.
    bool Masked(std::uint32_t x, std::uint32_t y) const
    {
        // Row y counted from the top is stored as row Size - 1 - y: for size 16, the top row is
        // stored row 15.
        const std::size_t row = MaskRows() + (Size() - 1 - y) * RowStride(Size(), 1);
        // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
        return (bytes_.at(row + x / 8) >> (7 - x % 8) & 1) != 0;
    }
    std::uint32_t ColourIndex(std::uint32_t x, std::uint32_t y) const
    {
        // One byte holds two pixels, the left one in the high half: x = 5 is the low half of byte
        // 2.
        const std::uint8_t byte = bytes_.at(ColourRows() + (Size() - 1 - y) * RowStride(Size(), 4) + x / 2);
        return x % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
    }
    QRgb PaletteColour(std::uint32_t index) const
    {
        const std::size_t at = Start() + InfoHeaderSize + 4 * index;
        // Palette entries are stored as blue, green, red and a reserved byte, so the offsets run
        // backwards for qRgb.
        return qRgb(bytes_.at(at + 2), bytes_.at(at + 1), bytes_.at(at));
    }

    Bytes bytes_;
};

TEST_P(IconImage, HeaderCountsColourAndMaskRows)
{
    ASSERT_TRUE(InFile());
    const InfoHeader header = ReadInfoHeader(bytes_, Start());
    EXPECT_EQ(header.Size, InfoHeaderSize);
    EXPECT_EQ(header.Width, static_cast<std::int32_t>(Size()));
    // An icon's header counts the colour rows and the mask rows together, so the 32-pixel image
    // states a height of 64.
    EXPECT_EQ(header.Height, static_cast<std::int32_t>(2 * Size()));
    EXPECT_EQ(header.Planes, 1u);
    EXPECT_EQ(header.Bits, 4u);
    EXPECT_EQ(header.Compression, 0u);
    EXPECT_EQ(PaletteLength(header), 16u);
    const std::uint32_t colourBytes = RowStride(Size(), 4) * Size();
    const std::uint32_t maskBytes = RowStride(Size(), 1) * Size();
    EXPECT_TRUE(header.ImageSize == 0 || header.ImageSize == colourBytes + maskBytes) << header.ImageSize;
    // Header, palette, colours and mask add up to 40 + 64 + 512 + 128 = 744 bytes for size 32, and
    // 40 + 64 + 128 + 64 = 296 for size 16.
    EXPECT_EQ(Le32(bytes_, Entry() + 8), InfoHeaderSize + 16 * 4 + colourBytes + maskBytes);
}

TEST_P(IconImage, CornersAreTransparentAndMaskedPixelsBlack)
{
    ASSERT_TRUE(InFile());
    const std::uint32_t last = Size() - 1;
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 4> corners
        = {{{0, 0}, {last, 0}, {0, last}, {last, last}}};
    for (const auto& [x, y] : corners) {
        EXPECT_TRUE(Masked(x, y)) << "corner " << x << ", " << y;
    }
    // Windows draws an icon by AND-ing the mask and then XOR-ing the colours: a masked pixel must be black.
    for (std::uint32_t y = 0; y < Size(); ++y) {
        for (std::uint32_t x = 0; x < Size(); ++x) {
            if (Masked(x, y)) {
                EXPECT_EQ(PaletteColour(ColourIndex(x, y)), qRgb(0, 0, 0)) << "x " << x << " y " << y;
            }
        }
    }
}

TEST_P(IconImage, ShowsBothSleevesAndTheirCuffs)
{
    const std::array<std::pair<const char*, QRgb>, 4> wanted = {{
        {"teal sleeve", qRgb(0, 191, 191)},
        {"cyan cuff", qRgb(0, 255, 255)},
        {"grey sleeve", qRgb(128, 128, 128)},
        {"yellow cuff", qRgb(255, 255, 0)},
    }};
    ASSERT_TRUE(InFile());
    for (const auto& [part, colour] : wanted) {
        int pixels = 0;
        for (std::uint32_t y = 0; y < Size(); ++y) {
            for (std::uint32_t x = 0; x < Size(); ++x) {
                // Masked pixels are left out because they show the background, whatever their
                // palette entry says.
                pixels += !Masked(x, y) && PaletteColour(ColourIndex(x, y)) == colour ? 1 : 0;
            }
        }
        // The threshold scales with the image: 8 pixels at size 32 and 4 at size 16.
        EXPECT_GE(pixels, static_cast<int>(Size()) / 4) << part;
    }
}

std::string IconImageName(const ::testing::TestParamInfo<std::size_t>& row)
{
    return "Size" + std::to_string(IconEntries[row.param].Size);
}

// The values are indexes into IconEntries, so an entry added there needs its index added here to
// be tested.
INSTANTIATE_TEST_SUITE_P(Assets, IconImage, ::testing::Values(std::size_t{0}, std::size_t{1}), IconImageName);

// ---------------------------------------------------------------------------------------------------------
// Themed PNG icons: each is one of the icon's images, enlarged by a whole factor without smoothing.

struct ThemeIconCase {
    // Size is the edge of the PNG and SourceSize the edge of the icon image it was enlarged from.
    int Size;
    int SourceSize;
};

// Every size the build installs (TAVRUNE_ICON_SIZES, from CMake), from the larger icon image that
// divides it.
std::vector<ThemeIconCase> ThemeIcons()
{
    std::vector<ThemeIconCase> cases;
    // The macro expands to a comma-separated list inside the braces. A size of 64 is divisible by
    // 32 and uses the 32-pixel image; 48 leaves 16 and uses the 16-pixel one.
    for (const int size : {TAVRUNE_ICON_SIZES})
        cases.push_back({size, size % 32 == 0 ? 32 : 16});
    return cases;
}

// Finds the image by its decoded width, not by its place in the file. If no width matches, the
// null image returned here fails the caller's size assertion.
QImage IconImageOfSize(int size)
{
    QImageReader reader(QString::fromStdString(RepoPath("app/assets/tavrune.ico").string()));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        // Converted to the same format as the PNG, so that pixel values can be compared directly.
        if (image.width() == size)
            return image.convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

class ThemeIcon : public ::testing::TestWithParam<ThemeIconCase> { };

TEST_P(ThemeIcon, IsTheIconImageEnlargedPixelForPixel)
{
    const ThemeIconCase& theme = GetParam();
    const std::string path = "app/assets/icons/" + std::to_string(theme.Size) + "x" + std::to_string(theme.Size)
        + "/tavrune.png";
    const QImage png = ReadImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), QSize(theme.Size, theme.Size)) << path;
    // Reads the file again because the conversion to ARGB32 above always yields an alpha channel;
    // the question is whether the PNG itself has one.
    ASSERT_TRUE(ReadImage(path).hasAlphaChannel());
    const QImage source = IconImageOfSize(theme.SourceSize);
    ASSERT_EQ(source.size(), QSize(theme.SourceSize, theme.SourceSize));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << "transparent background";
    const int factor = theme.Size / theme.SourceSize;
    for (int y = 0; y < theme.Size; ++y) {
        for (int x = 0; x < theme.Size; ++x) {
            // Integer division maps each block of factor by factor pixels to one source pixel:
            // with factor 3, x from 0 to 2 reads column 0 and x from 3 to 5 reads column 1.
            const QRgb want = source.pixel(x / factor, y / factor);
            const QRgb got = png.pixel(x, y);
            ASSERT_EQ(qAlpha(got), qAlpha(want)) << "x " << x << " y " << y;
            // The colour of a fully transparent pixel is invisible and may differ between the two
            // files, so there just the alpha is compared.
            if (qAlpha(want) != 0) {
                ASSERT_EQ(got, want) << "x " << x << " y " << y;
            }
        }
    }
}

// GoogleTest needs distinct names within a suite, so a size may appear just once in
// TAVRUNE_ICON_SIZES.
std::string ThemeIconName(const ::testing::TestParamInfo<ThemeIconCase>& row)
{
    return "Size" + std::to_string(row.param.Size);
}

INSTANTIATE_TEST_SUITE_P(Assets, ThemeIcon, ::testing::ValuesIn(ThemeIcons()), ThemeIconName);

} // namespace
