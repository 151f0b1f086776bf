// Tests of the GB2312 test helper itself, so that a broken decoder cannot hide engine faults.
#include "quiz/tests/Gb2312.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(Utf8FromGb2312, DecodesTwoByteAndAsciiCharacters)
{
    EXPECT_EQ(Utf8FromGb2312("\xBD\xE1\xC2\xDB\xA3\xBA"), "结论：");
    EXPECT_EQ(Utf8FromGb2312("\xC4\xE3\xC4\xFE\xBF\xC9\x3A"), "你宁可:");
    EXPECT_EQ(Utf8FromGb2312(""), "");
}

TEST(Utf8FromGb2312, ReportsBytesOutsideGb2312)
{
    EXPECT_NONFATAL_FAILURE(Utf8FromGb2312("\x80"), "not GB2312");
    EXPECT_NONFATAL_FAILURE(Utf8FromGb2312("\xBD"), "not GB2312"); // lead byte without its trail
}

} // namespace
