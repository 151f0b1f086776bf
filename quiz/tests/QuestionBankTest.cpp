// Tests of the question bank: its texts as GB2312, the score texts and their conversion.
#include "quiz/QuestionBank.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quiz/tests/ExpectedScreens.h"
#include "tests/support/Gb2312.h"

namespace {

class QuestionBankRecord : public ::testing::TestWithParam<std::uint8_t> {
protected:
    QuestionBankRecord() { bank_.LoadQuestionBank(); }

    const TQuestion& Record() const { return bank_.Question(GetParam()); }
    const TExpectedQuestion& Expected() const { return ExpectedQuestion(GetParam()); }

    QuestionBank bank_;
};

TEST_P(QuestionBankRecord, TextsDecodeToTheListedCharacters)
{
    EXPECT_EQ(Utf8FromGb2312(Record().Text), Expected().Text);
    EXPECT_EQ(Utf8FromGb2312(Record().FirstAnswer), Expected().FirstAnswer);
    EXPECT_EQ(Utf8FromGb2312(Record().SecondAnswer), Expected().SecondAnswer);
}

TEST_P(QuestionBankRecord, ScoreTextsAreTheListedPointsInDecimal)
{
    EXPECT_EQ(Record().FirstScore, std::to_string(Expected().FirstPoints));
    EXPECT_EQ(Record().SecondScore, std::to_string(Expected().SecondPoints));
    EXPECT_EQ(ScoreValue(Record().FirstScore), Expected().FirstPoints);
    EXPECT_EQ(ScoreValue(Record().SecondScore), Expected().SecondPoints);
}

TEST_P(QuestionBankRecord, LoadingAgainGivesTheSameRecord)
{
    const TQuestion first = Record();
    bank_.LoadQuestionBank();
    EXPECT_EQ(Record(), first);
}

TEST_P(QuestionBankRecord, IsEmptyUntilLoaded)
{
    const QuestionBank unloaded;
    EXPECT_EQ(unloaded.Question(GetParam()), TQuestion{});
}

// Every text of every record, as bytes: the oracle's text through the tests' encoder.
TEST_P(QuestionBankRecord, TextsAreExactGb2312)
{
    EXPECT_EQ(Record().Text, Gb2312FromUtf8(Expected().Text));
    EXPECT_EQ(Record().FirstAnswer, Gb2312FromUtf8(Expected().FirstAnswer));
    EXPECT_EQ(Record().SecondAnswer, Gb2312FromUtf8(Expected().SecondAnswer));
}

std::string QuestionName(const ::testing::TestParamInfo<std::uint8_t>& row)
{
    return "Question" + std::to_string(row.param);
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionBankRecord, ::testing::Range<std::uint8_t>(1, 10), QuestionName);

TEST(ExpectedQuestionTable, EveryQuestionHasOneScoringAnswer)
{
    for (const TExpectedQuestion& question : ExpectedQuestions) {
        SCOPED_TRACE(question.Text);
        EXPECT_EQ(question.FirstPoints + question.SecondPoints, 1);
    }
}

struct TScoreCase {
    std::string_view Text;
    std::uint8_t Value;
};

// clang-format off
constexpr TScoreCase ScoreCases[] = {
    {"0",          0},
    {"1",          1},
    {"7",          7},
    {"255",        255},
    {"256",        0},   // wraps like the score
    {"300",        44},
    {"",           0},
    {"x",          0},
    {"-1",         0},
    {" 1",         0},
    {"1x",         1},   // the leading number counts
    {"4294967296", 0},   // does not fit an unsigned int
};
// clang-format on

TEST(ScoreValue, ConvertsPlainDecimalAndGivesZeroForNonNumbers)
{
    for (const TScoreCase& row : ScoreCases) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(unsigned{ScoreValue(row.Text)}, unsigned{row.Value});
    }
}

// Anchors written byte by byte, in case the encoder and the engine's compiler agree on a wrong table.
TEST(QuestionBankBytes, QuestionTwoAnswersAndTheScoreTextsAreTheseBytes)
{
    QuestionBank bank;
    bank.LoadQuestionBank();
    EXPECT_EQ(bank.Question(2).FirstAnswer, "\xD3\xD0");
    EXPECT_EQ(bank.Question(2).SecondAnswer, "\xC3\xBB\xD3\xD0");
    EXPECT_EQ(bank.Question(1).FirstScore, "\x30");
    EXPECT_EQ(bank.Question(1).SecondScore, "\x31");
}

} // namespace
