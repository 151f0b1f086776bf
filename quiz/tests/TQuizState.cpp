// Snapshots, decoding, printing and answer driving shared by the quiz tests.
#include "quiz/tests/TQuizState.h"

#include <gtest/gtest.h>

#include "quiz/tests/ExpectedScreens.h"
#include "tests/support/Gb2312.h"

// Gives the quiz tests values they can compare, read and drive. A snapshot from StateOf keeps the
// texts in GB2312, so it can be compared directly with another snapshot, while a screen passes
// through DecodedScreen before it meets the UTF-8 expectations. AnswerThrough moves a started quiz
// forward and checks each step. The PrintTo overloads are what GoogleTest calls to describe a
// mismatch.
TQuizState StateOf(const TQuiz& quiz)
{
    return TQuizState{quiz.Position(), quiz.Score(), quiz.Screen()};
}

TQuizScreen DecodedScreen(const TQuizScreen& screen)
{
    TQuizScreen decoded = screen;
    // The pointers aim into the copy, so the caller's screen stays as it was.
    for (std::string* text :
        {&decoded.Caption, &decoded.Heading, &decoded.Body, &decoded.FirstAnswerText, &decoded.SecondAnswerText}) {
        *text = Utf8FromGb2312(*text);
    }
    return decoded;
}

void AnswerThrough(TQuiz& quiz, unsigned pattern, std::uint8_t lastQuestion)
{
    // A lastQuestion below the current position commits nothing.
    while (quiz.Position() <= lastQuestion) {
        const std::uint8_t question = quiz.Position();
        const TNextOutcome expected = question == 9 ? TNextOutcome::Concluded : TNextOutcome::Advanced;
        // ASSERT_EQ leaves this function but not the calling test, which goes on with the quiz
        // where it stopped.
        ASSERT_EQ(quiz.Next(ChoiceIn(pattern, question)), expected) << "on question " << unsigned{question};
        ASSERT_EQ(unsigned{quiz.Position()}, question + 1U);
    }
}

void PrintTo(const TQuizScreen& screen, std::ostream* out)
{
    *out << "{Caption " << ::testing::PrintToString(screen.Caption) << ", Heading "
         << ::testing::PrintToString(screen.Heading) << ", Body " << ::testing::PrintToString(screen.Body)
         << ", FirstAnswerText " << ::testing::PrintToString(screen.FirstAnswerText) << ", SecondAnswerText "
         << ::testing::PrintToString(screen.SecondAnswerText) << ", AnswersVisible " << screen.AnswersVisible
         << ", Selected " << static_cast<unsigned>(screen.Selected) << ", PreviousEnabled " << screen.PreviousEnabled
         << ", NextEnabled " << screen.NextEnabled << "}";
}

void PrintTo(const TQuizState& state, std::ostream* out)
{
    *out << "{Position " << unsigned{state.Position} << ", Score " << unsigned{state.Score} << ", Screen ";
    PrintTo(state.Screen, out);
    *out << "}";
}
