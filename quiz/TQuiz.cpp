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

struct TVerdictBand {
    std::uint8_t LowestScore;
    const char* Text;
};

// From the highest band down: the first whose lowest score the total reaches.
// clang-format off
constexpr TVerdictBand VerdictBands[] = {
    {7, "你很容易交友，任何时候都没有问题，你喜欢与人相处，亦肯让人知道。"},
    {4, "你交朋友及保持朋友的能力普普通通。"},
    {0, "你是太畏羞太内向了，你太怕别人不接受你，这可能是你有时觉得太寂寞，太少朋友的真正理由。"
        "你应该开放一些，外向一些。"},
};
// clang-format on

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
    for (const TVerdictBand& band : VerdictBands) {
        if (score >= band.LowestScore)
            return band.Text;
    }
    return {}; // unreachable: the last band starts at 0
}

void TQuiz::Start()
{
    bank_.LoadQuestionBank();
    position_ = 1;
    score_ = 0;
    ShowQuestion(TAnswerChoice::None);
}

TNextOutcome TQuiz::Next(TAnswerChoice selected)
{
    if (!screen_.NextEnabled) {
        return position_ == ConclusionPosition ? TNextOutcome::Concluded : TNextOutcome::NeedAnswer;
    }
    if (selected == TAnswerChoice::None)
        return TNextOutcome::NeedAnswer;

    const TAnswerChoice committed = selected == TAnswerChoice::First ? TAnswerChoice::First : TAnswerChoice::Second;
    score_ = static_cast<std::uint8_t>(score_ + PointsOf(committed));
    answers_[AnswerIndex(position_)] = committed;
    position_ = static_cast<std::uint8_t>(position_ + 1);

    if (position_ == ConclusionPosition) {
        // Caption and answer texts stay those of question 9.
        screen_.Heading = ConclusionHeading;
        screen_.NextEnabled = false;
        screen_.AnswersVisible = false;
        screen_.Body = VerdictFor(score_);
        screen_.Selected = committed;
        return TNextOutcome::Concluded;
    }

    // A question reached going forward always starts unanswered, even if it was answered before.
    ShowQuestion(TAnswerChoice::None);
    return TNextOutcome::Advanced;
}

void TQuiz::Previous()
{
    if (!screen_.PreviousEnabled)
        return;

    position_ = static_cast<std::uint8_t>(position_ - 1);
    // Any earlier answer other than the first shows as the second, as it was committed.
    const TAnswerChoice earlier
        = answers_[AnswerIndex(position_)] == TAnswerChoice::First ? TAnswerChoice::First : TAnswerChoice::Second;
    ShowQuestion(earlier);
    score_ = static_cast<std::uint8_t>(score_ - PointsOf(earlier));
}

std::uint8_t TQuiz::PointsOf(TAnswerChoice answer) const
{
    const TQuestion& question = bank_.Question(position_);
    return ScoreValue(answer == TAnswerChoice::First ? question.FirstScore : question.SecondScore);
}

void TQuiz::ShowQuestion(TAnswerChoice selected)
{
    const TQuestion& question = bank_.Question(position_);
    screen_.Caption = StepCaption(position_);
    screen_.Heading = QuestionHeading;
    screen_.Body = question.Text;
    screen_.FirstAnswerText = question.FirstAnswer;
    screen_.SecondAnswerText = question.SecondAnswer;
    screen_.AnswersVisible = true;
    screen_.Selected = selected;
    screen_.PreviousEnabled = position_ > QuestionBank::FirstNumber;
    screen_.NextEnabled = true;
}
