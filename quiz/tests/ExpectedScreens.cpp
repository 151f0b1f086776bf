// Expected points, verdicts and screens, built from the UTF-8 tables of ExpectedQuiz.h.
#include "quiz/tests/ExpectedScreens.h"

#include <gtest/gtest.h>

#include <cstddef>

// Works out from the oracle's tables which points, verdict and screen a run of the quiz should
// give. ChoiceIn reads one question's answer from a pattern, ExpectedTotal adds up the points of
// those answers, and the total picks the verdict on the conclusion screen. The texts here are
// UTF-8 while the engine's are GB2312, so an engine screen has to be decoded before the two are
// compared. Question numbers run from 1 to 9; at() throws on others.
const TExpectedQuestion& ExpectedQuestion(std::uint8_t question)
{
    return ExpectedQuestions.at(static_cast<std::size_t>(question - 1));
}

TAnswerChoice ChoiceIn(unsigned pattern, std::uint8_t question)
{
    // Pattern 5 is binary 101, so questions 1 and 3 take the second answer and the rest the first.
    return ((pattern >> (question - 1)) & 1U) != 0 ? TAnswerChoice::Second : TAnswerChoice::First;
}

TAnswerChoice OtherChoice(TAnswerChoice choice)
{
    return choice == TAnswerChoice::First ? TAnswerChoice::Second : TAnswerChoice::First;
}

std::uint8_t ExpectedPoints(std::uint8_t question, TAnswerChoice choice)
{
    const TExpectedQuestion& expected = ExpectedQuestion(question);
    return choice == TAnswerChoice::First ? expected.FirstPoints : expected.SecondPoints;
}

std::uint8_t ExpectedTotal(unsigned pattern, std::uint8_t lastQuestion)
{
    unsigned total = 0;
    // Pattern 5 up to question 3 gives 1 + 1 + 0 = 2; a lastQuestion of 0 gives 0.
    for (std::uint8_t question = 1; question <= lastQuestion; ++question) {
        total += ExpectedPoints(question, ChoiceIn(pattern, question));
    }
    return static_cast<std::uint8_t>(total);
}

std::string ExpectedVerdict(std::uint8_t score)
{
    for (const TExpectedVerdict& band : ExpectedVerdicts) {
        if (score >= band.LowestScore && score <= band.HighestScore)
            return std::string(band.Text);
    }
    // Reached for scores above 9. The failure is not fatal, so the caller carries on with an empty
    // verdict.
    ADD_FAILURE() << "no verdict band holds score " << unsigned{score};
    return {};
}

std::string ExpectedStepCaption(unsigned position)
{
    return std::string(StepCaptionPrefix) + std::to_string(position) + std::string(StepCaptionSuffix);
}

TQuizScreen ExpectedQuestionScreen(std::uint8_t question, TAnswerChoice selected)
{
    const TExpectedQuestion& expected = ExpectedQuestion(question);
    TQuizScreen screen;
    screen.Caption = ExpectedStepCaption(question);
    screen.Heading = QuestionHeadingText;
    screen.Body = expected.Text;
    screen.FirstAnswerText = expected.FirstAnswer;
    screen.SecondAnswerText = expected.SecondAnswer;
    screen.AnswersVisible = true;
    screen.Selected = selected;
    screen.PreviousEnabled = question > 1;
    screen.NextEnabled = true;
    return screen;
}

TQuizScreen ExpectedConclusionScreen(std::uint8_t score, TAnswerChoice lastChoice)
{
    const TExpectedQuestion& last = ExpectedQuestion(9);
    TQuizScreen screen;
    // The conclusion is position 10, but the caption keeps the number 9.
    screen.Caption = ExpectedStepCaption(9);
    screen.Heading = ConclusionHeadingText;
    screen.Body = ExpectedVerdict(score);
    // Hidden answers still need their texts, since TQuizScreen's equality compares every field.
    screen.FirstAnswerText = last.FirstAnswer;
    screen.SecondAnswerText = last.SecondAnswer;
    screen.AnswersVisible = false;
    screen.Selected = lastChoice;
    screen.PreviousEnabled = true;
    screen.NextEnabled = false;
    return screen;
}
