// What the main window shows, as produced by the quiz after every operation.
#pragma once

#include <cstdint>
#include <string>

enum class TAnswerChoice : std::uint8_t { None = 0, First = 1, Second = 2 };

// Texts are GB2312 bytes; converting them for display is the window's job.
struct TQuizScreen {
    std::string Caption;
    std::string Heading;
    std::string Body;
    std::string FirstAnswerText;
    std::string SecondAnswerText;
    bool AnswersVisible = false;
    TAnswerChoice Selected = TAnswerChoice::None;
    bool PreviousEnabled = false;
    bool NextEnabled = false;

    bool operator==(const TQuizScreen&) const = default;
};
