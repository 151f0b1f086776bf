// A model of the quiz as the user sees it, built from the written-down texts and points.
#pragma once

#include <array>
#include <cstdint>

#include "app/tests/ShownScreen.h"
#include "quiz/TQuiz.h"

// Tracks what the user has checked and what each press of 上一步 / 下一步 commits,
// and says what the window must show and what the score must be.
class QuizModel {
public:
    static constexpr std::uint8_t Conclusion = 10;

    std::uint8_t Position() const { return position_; }
    // Points of the answers committed for the questions before the one shown.
    std::uint8_t Score() const;
    TAnswerChoice Checked() const { return checked_; }
    // Whether the user changed the checked answer since the last 上一步 / 下一步.
    bool PickedSinceStep() const { return picked_; }
    TAnswerChoice Committed(std::uint8_t question) const { return answers_.at(question - 1U); }

    bool AnswersVisible() const { return position_ != Conclusion; }
    bool PreviousEnabled() const { return position_ != 1; }
    bool NextEnabled() const { return position_ != Conclusion; }

    // The user checks an answer; the quiz learns of it only on 下一步.
    void Check(TAnswerChoice choice);
    // 下一步 (only while enabled): NeedAnswer with nothing checked, else commits and moves on.
    TNextOutcome PressNext();
    // 上一步 (only while enabled): back one question, its committed answer checked again.
    void PressPrevious();

    ShownScreen Expected() const;

    static QString StepCaption(unsigned position);
    static QString Verdict(std::uint8_t score);
    static std::uint8_t Points(std::uint8_t question, TAnswerChoice choice);

private:
    std::uint8_t position_ = 1;
    TAnswerChoice checked_ = TAnswerChoice::None;
    bool picked_ = false;
    std::array<TAnswerChoice, 9> answers_{};
};
