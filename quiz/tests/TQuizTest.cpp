// Tests of the quiz flow: first screen, every answer pattern, verdict bands, stepping back.
#include "quiz/TQuiz.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "quiz/tests/ExpectedScreens.h"
#include "quiz/tests/TQuizState.h"
#include "tests/support/Gb2312.h"

namespace {

// Drives real quiz objects through their public calls and compares position, score and screen with
// an independent oracle. A typical test starts a quiz, commits the answers of a bit pattern, and
// then either checks the decoded screen against an expected one or takes raw snapshots around a
// call that must change nothing. Position 10 is the conclusion, reached by committing question 9.
// Most comparisons run in UTF-8, while the TQuizBytes tests compare the stored bytes themselves.
TEST(TQuizStart, ShowsQuestionOneUnansweredWithScoreZero)
{
    TQuiz quiz;
    quiz.Start();
    EXPECT_EQ(unsigned{quiz.Position()}, 1U);
    EXPECT_EQ(unsigned{quiz.Score()}, 0U);
    const TQuizScreen screen = DecodedScreen(quiz.Screen());
    EXPECT_EQ(screen.Caption, ExpectedStepCaption(1));
    EXPECT_EQ(screen.Heading, QuestionHeadingText);
    EXPECT_EQ(screen.Body, ExpectedQuestions[0].Text);
    EXPECT_EQ(screen.FirstAnswerText, ExpectedQuestions[0].FirstAnswer);
    EXPECT_EQ(screen.SecondAnswerText, ExpectedQuestions[0].SecondAnswer);
    EXPECT_TRUE(screen.AnswersVisible);
    EXPECT_EQ(screen.Selected, TAnswerChoice::None);
    EXPECT_FALSE(screen.PreviousEnabled);
    EXPECT_TRUE(screen.NextEnabled);
}

struct TCaptionCase {
    std::uint8_t Position;
    std::string_view Digits;
};

// clang-format off
constexpr TCaptionCase CaptionCases[] = {
    {1,   "1"},
    {9,   "9"},
    {10,  "10"},
    {0,   "0"},
    {255, "255"},
};
// clang-format on

TEST(StepCaption, IsThePositionInPlainDecimalBetweenTheFixedTexts)
{
    for (const TCaptionCase& row : CaptionCases) {
        // Widened because a std::uint8_t is streamed as a character: position 9 would appear in
        // the trace as a tab.
        SCOPED_TRACE(unsigned{row.Position});
        EXPECT_EQ(Utf8FromGb2312(StepCaption(row.Position)),
            std::string(StepCaptionPrefix) + std::string(row.Digits) + std::string(StepCaptionSuffix));
    }
}

struct TVerdictCase {
    std::uint8_t Score;
    std::string_view Verdict;
};

// clang-format off
constexpr TVerdictCase VerdictCases[] = {
    {0, ShyVerdictText},
    {3, ShyVerdictText},
    {4, AverageVerdictText},
    {6, AverageVerdictText},
    {7, EasyVerdictText},
    {9, EasyVerdictText},
};
// clang-format on

TEST(VerdictFor, ChangesExactlyAtTheBandLimits)
{
    // The rows hold the lowest and highest score of each band, 0 to 3, 4 to 6 and 7 to 9, so a
    // limit shifted by one in either direction fails a row.
    for (const TVerdictCase& row : VerdictCases) {
        SCOPED_TRACE(unsigned{row.Score});
        EXPECT_EQ(Utf8FromGb2312(VerdictFor(row.Score)), row.Verdict);
    }
}

// Every one of the 512 ways to answer, checked step by step and at the conclusion.
TEST(TQuizPatterns, EveryPatternEndsWithItsPointsAndVerdict)
{
    // Nine questions with two answers each give 2 to the power of 9, or 512, patterns.
    for (unsigned pattern = 0; pattern < PatternCount; ++pattern) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        TQuiz quiz;
        quiz.Start();
        for (std::uint8_t question = 1; question <= 9; ++question) {
            const TNextOutcome outcome = quiz.Next(ChoiceIn(pattern, question));
            EXPECT_EQ(outcome, question == 9 ? TNextOutcome::Concluded : TNextOutcome::Advanced);
            EXPECT_EQ(unsigned{quiz.Position()}, question + 1U);
            // The oracle adds up the points of questions 1 to the current one, so the score has to
            // be right after each commit, not just at the end.
            EXPECT_EQ(quiz.Score(), ExpectedTotal(pattern, question));
        }
        const std::uint8_t total = ExpectedTotal(pattern, 9);
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedConclusionScreen(total, ChoiceIn(pattern, 9)));
        // The checks above do not stop the test, so without this break one wrong rule could be
        // reported again for hundreds of patterns. The failing pattern itself is still checked to
        // its end.
        if (::testing::Test::HasFailure())
            break;
    }
}

struct TNamedPattern {
    const char* Name;
    unsigned Pattern;
    std::uint8_t Score;
    std::string_view Verdict;
};

// Totals stated for the quiz; they also check the points table of these tests.
// clang-format off
constexpr TNamedPattern NamedPatterns[] = {
    {"every first answer",   AllFirstPattern,  6, AverageVerdictText},
    {"every second answer",  AllSecondPattern, 3, ShyVerdictText},
    {"every scoring answer", 0b010100001,      9, EasyVerdictText},
};
// clang-format on

TEST(TQuizPatterns, KnownPatternsGiveTheirStatedTotals)
{
    for (const TNamedPattern& row : NamedPatterns) {
        SCOPED_TRACE(row.Name);
        // Checks the oracle against the stated total before the quiz is involved. A failure here
        // points to the tests' own points table; a failure of the quiz score alone points to the
        // quiz.
        EXPECT_EQ(ExpectedTotal(row.Pattern, 9), row.Score);
        TQuiz quiz;
        quiz.Start();
        // Committing question 9 leaves the quiz at the conclusion, where the screen's Body holds
        // the verdict instead of a question.
        AnswerThrough(quiz, row.Pattern, 9);
        EXPECT_EQ(quiz.Score(), row.Score);
        EXPECT_EQ(Utf8FromGb2312(quiz.Screen().Body), row.Verdict);
    }
}

TEST(TQuizNext, WithoutAnAnswerChangesNothingOnEveryQuestion)
{
    constexpr unsigned pattern = 0b101010101;
    for (std::uint8_t question = 1; question <= 9; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        TQuiz quiz;
        quiz.Start();
        // For question 1 this passes 0, and AnswerThrough then commits nothing. For question 5 it
        // commits 1 to 4 and leaves question 5 showing without an answer.
        AnswerThrough(quiz, pattern, static_cast<std::uint8_t>(question - 1));
        const TQuizState before = StateOf(quiz);
        EXPECT_EQ(unsigned{before.Position}, unsigned{question});
        EXPECT_EQ(quiz.Next(TAnswerChoice::None), TNextOutcome::NeedAnswer);
        // Both snapshots come from the same quiz, so the GB2312 texts can be compared without
        // decoding.
        EXPECT_EQ(StateOf(quiz), before);
    }
}

// Reach and Press are kept apart so that the test can take its snapshot between them. Anything
// done in Reach is setup; anything done in Press must leave the state unchanged.
struct TDisabledCase {
    const char* Name;
    std::function<void(TQuiz&)> Reach;
    std::function<void(TQuiz&)> Press;
};

// std::function cannot be a constexpr value here, so this table is const, unlike the plain data
// tables.
const TDisabledCase DisabledCases[] = {
    {"Previous on question 1", [](TQuiz& quiz) { quiz.Start(); }, [](TQuiz& quiz) { quiz.Previous(); }},
    {"Previous after going back to question 1",
        [](TQuiz& quiz) {
            quiz.Start();
            // Answering up to question 3 leaves the quiz on 4, and three steps back lead through 3
            // and 2 to 1. The call in Press is then the first one made while Previous is disabled.
            AnswerThrough(quiz, AllSecondPattern, 3);
            for (int step = 0; step < 3; ++step)
                quiz.Previous();
        },
        [](TQuiz& quiz) { quiz.Previous(); }},
    {"Previous before Start", [](TQuiz&) {}, [](TQuiz& quiz) { quiz.Previous(); }},
    {"Next before Start", [](TQuiz&) {},
        [](TQuiz& quiz) { EXPECT_EQ(quiz.Next(TAnswerChoice::First), TNextOutcome::NeedAnswer); }},
};

TEST(TQuizDisabled, PressingADisabledButtonChangesNothing)
{
    for (const TDisabledCase& row : DisabledCases) {
        SCOPED_TRACE(row.Name);
        TQuiz quiz;
        row.Reach(quiz);
        const TQuizState before = StateOf(quiz);
        row.Press(quiz);
        EXPECT_EQ(StateOf(quiz), before);
    }
}

TEST(TQuizDisabled, NextAtTheConclusionChangesNothingWhateverIsSelected)
{
    for (const TAnswerChoice choice : {TAnswerChoice::None, TAnswerChoice::First, TAnswerChoice::Second}) {
        SCOPED_TRACE(static_cast<unsigned>(choice));
        TQuiz quiz;
        quiz.Start();
        AnswerThrough(quiz, AllFirstPattern, 9);
        const TQuizState before = StateOf(quiz);
        // Confirms that the button really is disabled here; otherwise the rest would test a
        // different situation.
        ASSERT_FALSE(before.Screen.NextEnabled);
        // At the conclusion the outcome is Concluded even for None, whereas on a question None
        // gives NeedAnswer.
        EXPECT_EQ(quiz.Next(choice), TNextOutcome::Concluded);
        EXPECT_EQ(StateOf(quiz), before);
    }
}

// Patterns for the stepping-back cases: both uniform ones and both alternating ones.
constexpr unsigned BackPatterns[] = {AllFirstPattern, AllSecondPattern, 0b101010101, 0b010101010};

TEST(TQuizPrevious, FromTheConclusionAndOnWithTheSameOrTheOtherAnswer)
{
    for (const unsigned pattern : BackPatterns) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        const TAnswerChoice last = ChoiceIn(pattern, 9);
        const TAnswerChoice other = OtherChoice(last);
        const std::uint8_t total = ExpectedTotal(pattern, 9);
        // The score expected after stepping back to question 9, whose own points no longer count
        // while it is open again.
        const std::uint8_t beforeLast = ExpectedTotal(pattern, 8);
        TQuiz quiz;
        quiz.Start();
        AnswerThrough(quiz, pattern, 9);

        quiz.Previous();
        EXPECT_EQ(unsigned{quiz.Position()}, 9U);
        EXPECT_EQ(quiz.Score(), beforeLast);
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedQuestionScreen(9, last));

        EXPECT_EQ(quiz.Next(last), TNextOutcome::Concluded);
        EXPECT_EQ(quiz.Score(), total);
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedConclusionScreen(total, last));

        // Goes back once more so that question 9 can be committed again; the new answer must
        // replace the old one rather than add to it.
        quiz.Previous();
        EXPECT_EQ(quiz.Next(other), TNextOutcome::Concluded);
        const auto changed = static_cast<std::uint8_t>(beforeLast + ExpectedPoints(9, other));
        // On question 9 the first answer is the one that scores. With AllFirstPattern the total of
        // 6 drops to 5 when the answer is switched; with AllSecondPattern 3 rises to 4, which also
        // moves the verdict from shy to average.
        EXPECT_EQ(unsigned{changed}, last == TAnswerChoice::First ? total - 1U : total + 1U);
        EXPECT_EQ(quiz.Score(), changed);
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedConclusionScreen(changed, other));
    }
}

TEST(TQuizPrevious, BackFromFiveToThreeShowsTheEarlierAnswerAndForwardShowsNone)
{
    for (const unsigned pattern : BackPatterns) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        TQuiz quiz;
        quiz.Start();
        // Leaves the quiz on question 5, with four answers committed.
        AnswerThrough(quiz, pattern, 4);
        quiz.Previous();
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedQuestionScreen(4, ChoiceIn(pattern, 4)));
        EXPECT_EQ(quiz.Score(), ExpectedTotal(pattern, 3));
        quiz.Previous();
        EXPECT_EQ(unsigned{quiz.Position()}, 3U);
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedQuestionScreen(3, ChoiceIn(pattern, 3)));
        EXPECT_EQ(quiz.Score(), ExpectedTotal(pattern, 2));

        EXPECT_EQ(quiz.Next(ChoiceIn(pattern, 3)), TNextOutcome::Advanced);
        EXPECT_EQ(unsigned{quiz.Position()}, 4U);
        // Question 4 was answered earlier, yet arriving by Next shows it unselected. An earlier
        // answer comes back into view through Previous.
        EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedQuestionScreen(4, TAnswerChoice::None));
        EXPECT_EQ(quiz.Score(), ExpectedTotal(pattern, 3));
    }
}

TEST(TQuizPrevious, BackToQuestionOneDisablesPreviousAndZeroesTheScore)
{
    for (const unsigned pattern : BackPatterns) {
        for (std::uint8_t reached = 2; reached <= 10; ++reached) {
            SCOPED_TRACE("pattern " + std::to_string(pattern) + ", from position " + std::to_string(reached));
            TQuiz quiz;
            quiz.Start();
            // Committing one question fewer than the position wanted lands on it: 9 answers for
            // position 10.
            AnswerThrough(quiz, pattern, static_cast<std::uint8_t>(reached - 1));
            // Follows the screen's own flag instead of counting steps, so the loop ends when the
            // quiz itself disables Previous. The next check makes sure this happened on question 1
            // and not sooner.
            while (quiz.Screen().PreviousEnabled)
                quiz.Previous();
            EXPECT_EQ(unsigned{quiz.Position()}, 1U);
            EXPECT_EQ(unsigned{quiz.Score()}, 0U);
            EXPECT_EQ(DecodedScreen(quiz.Screen()), ExpectedQuestionScreen(1, ChoiceIn(pattern, 1)));
        }
    }
}

// A failed assertion inside AnswerThrough does not stop this function. The quiz is then returned
// short of the conclusion, with the failure already recorded.
TQuiz ConcludedQuiz(unsigned pattern)
{
    TQuiz quiz;
    quiz.Start();
    AnswerThrough(quiz, pattern, 9);
    return quiz;
}

struct TFixedByteCase {
    const char* What;
    // Returns the text by value, so it outlives the temporary quiz that the lambdas read it from.
    std::string (*Get)();
    std::string_view Text; // the oracle's UTF-8, encoded for the comparison
};

// clang-format off
const TFixedByteCase FixedByteCases[] = {
    {"question heading",   [] { TQuiz quiz; quiz.Start(); return quiz.Screen().Heading; }, QuestionHeadingText},
    {"conclusion heading", [] { return ConcludedQuiz(AllFirstPattern).Screen().Heading; }, ConclusionHeadingText},
    {"average verdict",    [] { return ConcludedQuiz(AllFirstPattern).Screen().Body; },    AverageVerdictText},
    {"shy verdict",        [] { return ConcludedQuiz(AllSecondPattern).Screen().Body; },   ShyVerdictText},
    {"easy verdict",       [] { return VerdictFor(9); },                                    EasyVerdictText},
};
// clang-format on

TEST(TQuizBytes, FixedTextsAreExactGb2312)
{
    for (const TFixedByteCase& row : FixedByteCases) {
        SCOPED_TRACE(row.What);
        // Here the oracle is encoded instead of the screen being decoded, so a different byte
        // sequence that decoded to the same text would still fail.
        EXPECT_EQ(row.Get(), Gb2312FromUtf8(row.Text));
    }
}

// Anchors written byte by byte, in case the encoder and the engine's compiler agree on a wrong table.
TEST(TQuizBytes, ConclusionHeadingAndFirstCaptionAreTheseBytes)
{
    EXPECT_EQ(ConcludedQuiz(AllFirstPattern).Screen().Heading, "\xBD\xE1\xC2\xDB\xA3\xBA");
    EXPECT_EQ(
        StepCaption(1), "\xB2\xE2\xCA\xD4\xC4\xE3\xB5\xC4\xBD\xBB\xD3\xD1\xC4\xDC\xC1\xA6\x3A\xB5\xDA\x31\xB2\xBD");
}

} // namespace
