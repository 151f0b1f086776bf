// The quiz flow: committing answers, stepping back, and the verdict at the end.
#include "quiz/TQuiz.h"

#include <cstddef>
#include <string>

namespace {

// The literals become GB2312 bytes through this target's execution character set.
constexpr const char* QuestionHeading = "请尽可能诚实地回答每一个问题";
constexpr const char* ConclusionHeading = "结论：";
constexpr const char* StepCaptionPrefix = "测试你的交友能力:第";
constexpr const char* StepCaptionSuffix = "步";

constexpr const char* EasyVerdict = "你很容易交友，任何时候都没有问题，你喜欢与人相处，亦肯让人知道。";
constexpr const char* AverageVerdict = "你交朋友及保持朋友的能力普普通通。";
constexpr const char* ShyVerdict
    = "你是太畏羞太内向了，你太怕别人不接受你，这可能是你有时觉得太寂寞，太少朋友的真正理由。"
      "你应该开放一些，外向一些。";

std::size_t AnswerIndex(std::uint8_t question)
{
    return static_cast<std::size_t>(question - QuestionBank::FirstNumber);
}

} // namespace

std::string StepCaption(std::uint8_t position)
{
    return StepCaptionPrefix + std::to_string(position) + StepCaptionSuffix;
}

std::string VerdictFor(std::uint8_t score)
{
    if (score >= 7)
        return EasyVerdict;
    if (score >= 4)
        return AverageVerdict;
    return ShyVerdict;
}

void TQuiz::Start()
{
    Bank.LoadQuestionBank();
    CurrentPosition = 1;
    RunningScore = 0;
    CurrentScreen.Caption = StepCaption(CurrentPosition);
    CurrentScreen.Heading = QuestionHeading;
    ShowQuestion();
    CurrentScreen.AnswersVisible = true;
    CurrentScreen.Selected = TAnswerChoice::None;
    CurrentScreen.PreviousEnabled = false;
    CurrentScreen.NextEnabled = true;
}

TNextOutcome TQuiz::Next(TAnswerChoice selected)
{
    if (!CurrentScreen.NextEnabled) {
        return CurrentPosition == ConclusionPosition ? TNextOutcome::Concluded : TNextOutcome::NeedAnswer;
    }
    if (selected == TAnswerChoice::None)
        return TNextOutcome::NeedAnswer;

    const TQuestion& question = Bank.Question(CurrentPosition);
    const TAnswerChoice committed = selected == TAnswerChoice::First ? TAnswerChoice::First : TAnswerChoice::Second;
    const std::string& points = committed == TAnswerChoice::First ? question.FirstScore : question.SecondScore;
    RunningScore = static_cast<std::uint8_t>(RunningScore + ScoreValue(points));
    Answers[AnswerIndex(CurrentPosition)] = committed;
    CurrentPosition = static_cast<std::uint8_t>(CurrentPosition + 1);

    if (CurrentPosition == ConclusionPosition) {
        // Caption and answer texts stay those of question 9.
        CurrentScreen.Heading = ConclusionHeading;
        CurrentScreen.NextEnabled = false;
        CurrentScreen.AnswersVisible = false;
        CurrentScreen.Body = VerdictFor(RunningScore);
        CurrentScreen.Selected = committed;
        return TNextOutcome::Concluded;
    }

    CurrentScreen.PreviousEnabled = true;
    CurrentScreen.Caption = StepCaption(CurrentPosition);
    ShowQuestion();
    // A question reached going forward always starts unanswered, even if it was answered before.
    CurrentScreen.Selected = TAnswerChoice::None;
    return TNextOutcome::Advanced;
}

void TQuiz::Previous()
{
    if (!CurrentScreen.PreviousEnabled)
        return;

    CurrentScreen.AnswersVisible = true;
    CurrentScreen.Heading = QuestionHeading;
    CurrentPosition = static_cast<std::uint8_t>(CurrentPosition - 1);
    CurrentScreen.Caption = StepCaption(CurrentPosition);
    CurrentScreen.NextEnabled = true;
    if (CurrentPosition == QuestionBank::FirstNumber)
        CurrentScreen.PreviousEnabled = false;
    ShowQuestion();

    const TQuestion& question = Bank.Question(CurrentPosition);
    const bool first = Answers[AnswerIndex(CurrentPosition)] == TAnswerChoice::First;
    CurrentScreen.Selected = first ? TAnswerChoice::First : TAnswerChoice::Second;
    const std::string& points = first ? question.FirstScore : question.SecondScore;
    RunningScore = static_cast<std::uint8_t>(RunningScore - ScoreValue(points));
}

void TQuiz::ShowQuestion()
{
    const TQuestion& question = Bank.Question(CurrentPosition);
    CurrentScreen.Body = question.Text;
    CurrentScreen.FirstAnswerText = question.FirstAnswer;
    CurrentScreen.SecondAnswerText = question.SecondAnswer;
}
