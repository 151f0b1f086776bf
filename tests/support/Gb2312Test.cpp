// Tests of the GB2312 test helper itself, so that a broken converter cannot hide engine faults.
#include "tests/support/Gb2312.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string_view>

namespace {

struct TConversionCase {
    std::string_view Bytes;
    std::string_view Text;
};

// Written out byte by byte, apart from iconv, so that both directions are checked against a fixed point.
// clang-format off
constexpr TConversionCase ConversionCases[] = {
    {"\xBD\xE1\xC2\xDB\xA3\xBA",     "结论："},
    {"\xC4\xE3\xC4\xFE\xBF\xC9\x3A", "你宁可:"},
    {"",                             ""},
};
// clang-format on

TEST(Gb2312, ConvertsTwoByteAndAsciiCharactersBothWays)
{
    for (const TConversionCase& row : ConversionCases) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(Utf8FromGb2312(row.Bytes), row.Text);
        EXPECT_EQ(Gb2312FromUtf8(row.Text), row.Bytes);
    }
}

TEST(Gb2312, ReportsWhatDoesNotConvert)
{
    EXPECT_NONFATAL_FAILURE(Utf8FromGb2312("\x80"), "not GB2312");
    EXPECT_NONFATAL_FAILURE(Utf8FromGb2312("\xBD"), "not GB2312"); // lead byte without its trail
    EXPECT_NONFATAL_FAILURE(Gb2312FromUtf8("한"), "not GB2312"); // Hangul is outside GB2312
}

} // namespace
