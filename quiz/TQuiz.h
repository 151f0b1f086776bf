// The quiz: which question is shown, the running score, the committed answers, and the steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "quiz/QuestionBank.h"
#include "quiz/TQuizScreen.h"

enum class TNextOutcome { NeedAnswer, Advanced, Concluded };

// Owns every rule of the quiz: stepping forward and back, counting and un-counting points, the
// verdict at the end, and the screen that results. After each operation Screen() says exactly
// what the window shows. It leaves to the window everything about display: turning the GB2312
// texts into characters, the controls, the missing-answer box, and never calling Next or
// Previous while the screen has that button disabled.
class TQuiz {
public:
    // The position after the bank's last question.
    static constexpr std::uint8_t ConclusionPosition = QuestionBank::LastNumber + 1;

    // Loads the bank and shows question 1 with score 0. The committed answers are kept as they
    // are: they are only read after being written. Until Start, both buttons are disabled.
    void Start();

    // Commits `selected` for the question shown and moves on: Advanced to the next question, or
    // Concluded after question 9. With no answer: NeedAnswer and nothing changes.
    // While Screen().NextEnabled is false nothing changes either; it returns Concluded when the
    // conclusion is shown and NeedAnswer before Start.
    TNextOutcome Next(TAnswerChoice selected);

    // Goes back one question, shows its committed answer checked and takes its points back out.
    // While Screen().PreviousEnabled is false it does nothing.
    void Previous();

    const TQuizScreen& Screen() const { return screen_; }
    // 1 to 9: that question is shown; 10: the conclusion.
    std::uint8_t Position() const { return position_; }
    std::uint8_t Score() const { return score_; }

private:
    // The points of an answer to the question shown, converted from its score text now.
    std::uint8_t PointsOf(TAnswerChoice answer) const;
    // Puts the question at position_ on the screen with `selected` checked.
    void ShowQuestion(TAnswerChoice selected);

    QuestionBank bank_;
    std::uint8_t position_ = 1;
    std::uint8_t score_ = 0;
    std::array<TAnswerChoice, QuestionBank::LastNumber> answers_{}; // question k is at k - 1
    TQuizScreen screen_;
};

// "测试你的交友能力:第" + position in plain decimal + "步", as GB2312 bytes.
std::string StepCaption(std::uint8_t position);

// 7 and above, 4 to 6, 0 to 3: one of the three verdicts, as GB2312 bytes.
std::string VerdictFor(std::uint8_t score);
