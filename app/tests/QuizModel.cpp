// The user-level quiz model.
#include "app/tests/QuizModel.h"

#include <stdexcept>

#include "app/tests/ExpectedWindow.h"
#include "quiz/tests/ExpectedScreens.h"

namespace {

// Predicts what the window shows from a position, the current pick and the answers committed so
// far. Check sets the pick, PressNext commits it and moves on, PressPrevious goes back and
// restores it, and Expected builds the screen from that state. Neither press checks whether its
// button is enabled, so the caller must.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::uint8_t QuizModel::Points(std::uint8_t question, TAnswerChoice choice)
{
    if (choice == TAnswerChoice::None)
        throw std::logic_error("no points for an unanswered question");
    return ExpectedPoints(question, choice);
}

std::uint8_t QuizModel::Score() const
{
    unsigned total = 0;
    // Counts only questions before the current one: position 3 adds questions 1 and 2, and
    // stepping back to 2 leaves question 1 alone.
    for (std::uint8_t question = 1; question < position_; ++question)
        total += Points(question, Committed(question));
    return static_cast<std::uint8_t>(total);
}

void QuizModel::Check(TAnswerChoice choice)
{
    if (!AnswersVisible())
        return;
    checked_ = choice;
    picked_ = true;
}

TNextOutcome QuizModel::PressNext()
{
    // A refused press changes nothing, so the same question stays open.
    if (checked_ == TAnswerChoice::None)
        return TNextOutcome::NeedAnswer;
    answers_.at(position_ - 1U) = checked_;
    ++position_;
    picked_ = false;
    // Returns before the pick is cleared, so the last answer stays checked at the conclusion.
    if (position_ == Conclusion)
        return TNextOutcome::Concluded;
    checked_ = TAnswerChoice::None;
    return TNextOutcome::Advanced;
}

void QuizModel::PressPrevious()
{
    --position_;
    picked_ = false;
    // An uncommitted pick on the question being left is dropped here.
    checked_ = Committed(position_) == TAnswerChoice::First ? TAnswerChoice::First : TAnswerChoice::Second;
}

QString QuizModel::StepCaption(unsigned position)
{
    return Utf8(StepCaptionPrefix) + QString::number(position) + Utf8(StepCaptionSuffix);
}

QString QuizModel::Verdict(std::uint8_t score)
{
    return QString::fromStdString(ExpectedVerdict(score));
}

ShownScreen QuizModel::Expected() const
{
    const bool concluded = position_ == Conclusion;
    // The conclusion keeps the caption and answers of question 9; its heading and body differ.
    const std::uint8_t question = concluded ? 9 : position_;
    const TExpectedQuestion& q = ExpectedQuestions.at(question - 1U);
    return {
        .Caption = StepCaption(question),
        .Heading = Utf8(concluded ? ConclusionHeadingText : QuestionHeadingText),
        .Body = concluded ? Verdict(Score()) : Utf8(q.Text),
        .FirstAnswer = Utf8(q.FirstAnswer),
        .SecondAnswer = Utf8(q.SecondAnswer),
        .AnswersVisible = AnswersVisible(),
        .FirstChecked = checked_ == TAnswerChoice::First,
        .SecondChecked = checked_ == TAnswerChoice::Second,
        .PreviousEnabled = PreviousEnabled(),
        .NextEnabled = NextEnabled(),
    };
}
