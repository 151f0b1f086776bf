// Decoding of the program's byte strings: GB2312 through the code page's decoder, Latin-1 for ANSI.
#include "components/TextCodec.h"

#include <gtest/gtest.h>

#include <string_view>

#include "components/tests/CaseName.h"

namespace {

struct DecodeCase {
    const char* Name;
    std::string_view Bytes;
    TFontCharset Charset;
    std::u16string_view Expected;
};

using enum TFontCharset;
using namespace std::string_view_literals;

// clang-format off
constexpr DecodeCase decodeCases[] = {
    // name                 bytes                               charset          text
    {"Empty",               ""sv,                               DEFAULT_CHARSET, u""},
    {"AsciiUnchanged",      "E-mail: a@b.test 123"sv,           DEFAULT_CHARSET, u"E-mail: a@b.test 123"},
    {"Conclusion",          "\xBD\xE1\xC2\xDB\xA3\xBA"sv,       DEFAULT_CHARSET, u"结论："},
    {"Star",                "\xA1\xEF"sv,                       GB2312_CHARSET,  u"★"},
    {"MixedWithAscii",      "  Morvel  \xA1\xEF  1999"sv,       GB2312_CHARSET,  u"  Morvel  ★  1999"},
    {"Message",             "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xB4\xF0\xB0\xB8"sv, DEFAULT_CHARSET, u"请选择一个答案"},
    {"InvalidByteInside",   "A\xFF" "B"sv,                      DEFAULT_CHARSET, u"A\uFFFDB"},
    {"TwoInvalidBytes",     "\xFF\xFF\xC4\xFA\xBA\xC3"sv,       GB2312_CHARSET,  u"\uFFFD\uFFFD您好"},
    {"BadTrailByte",        "\xBD" " ok"sv,                     DEFAULT_CHARSET, u"\uFFFD ok"},
    {"CutOffAtTheEnd",      "\xCC\xE1\xCA"sv,                   DEFAULT_CHARSET, u"提\uFFFD"},
    {"EmbeddedNul",         "a\0b"sv,                           DEFAULT_CHARSET, u"a\0b"sv},
    {"AnsiIsLatin1",        "caf\xE9 \xBD\xE1"sv,               ANSI_CHARSET,    u"café ½á"},
};
// clang-format on

class DecodeTextTest : public testing::TestWithParam<DecodeCase> { };

TEST_P(DecodeTextTest, GivesTheUnicodeText)
{
    const DecodeCase& c = GetParam();
    const QString expected = QString::fromUtf16(c.Expected.data(), static_cast<qsizetype>(c.Expected.size()));
    EXPECT_EQ(DecodeText(c.Bytes, c.Charset), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTextTest, testing::ValuesIn(decodeCases), CaseName());

} // namespace
