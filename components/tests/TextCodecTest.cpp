// Decoding of the program's byte strings: GB2312 through the code page's decoder, Latin-1 for ANSI.
#include "components/TextCodec.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/CaseName.h"

namespace {

// Checks DecodeText by feeding it byte strings and comparing each result with the expected Unicode
// text. The rows of decodeCases become the parameters of one test, so a new case needs just a new
// row. The test body builds a QString from the row's UTF-16 text and compares for equality.
struct DecodeCase {
    const char* Name;
    // A view carries its length, so "a\0b"sv stays three bytes long; a plain literal would end at
    // the NUL.
    std::string_view Bytes;
    std::u16string_view Expected;
};

using namespace std::string_view_literals;

// clang-format off
constexpr DecodeCase decodeCases[] = {
    // name                 bytes                               text
    {"Empty",               ""sv,                               u""},
    {"AsciiUnchanged",      "E-mail: a@b.test 123"sv,           u"E-mail: a@b.test 123"},
    {"Conclusion",          "\xBD\xE1\xC2\xDB\xA3\xBA"sv,       u"结论："},
    {"Star",                "\xA1\xEF"sv,                       u"★"},
    {"MixedWithAscii",      "  Morvel  \xA1\xEF  1999"sv,       u"  Morvel  ★  1999"},
    {"Message",             "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xB4\xF0\xB0\xB8"sv, u"请选择一个答案"},
    {"InvalidByteInside",   "A\xFF" "B"sv,                      u"A\uFFFDB"},
    {"TwoInvalidBytes",     "\xFF\xFF\xC4\xFA\xBA\xC3"sv,       u"\uFFFD\uFFFD您好"},
    {"BadTrailByte",        "\xBD" " ok"sv,                     u"\uFFFD ok"},
    {"CutOffAtTheEnd",      "\xCC\xE1\xCA"sv,                   u"提\uFFFD"},
    {"EmbeddedNul",         "a\0b"sv,                           u"a\0b"sv},
};
// clang-format on

class DecodeTextTest : public testing::TestWithParam<DecodeCase> { };

TEST_P(DecodeTextTest, GivesTheUnicodeText)
{
    const DecodeCase& c = GetParam();
    // The size is passed explicitly, as fromUtf16 would otherwise stop at the first NUL.
    const QString expected = QString::fromUtf16(c.Expected.data(), static_cast<qsizetype>(c.Expected.size()));
    EXPECT_EQ(DecodeText(c.Bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTextTest, testing::ValuesIn(decodeCases), CaseName());

} // namespace
