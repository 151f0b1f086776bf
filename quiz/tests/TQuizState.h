// Test helper: everything a quiz shows at one moment, comparable and printable.
#pragma once

#include <cstdint>
#include <ostream>

#include "quiz/TQuiz.h"

struct TQuizState {
    std::uint8_t Position = 0;
    std::uint8_t Score = 0;
    TQuizScreen Screen;

    bool operator==(const TQuizState&) const = default;
};

TQuizState StateOf(const TQuiz& quiz);

// The screen with its texts decoded from GB2312 to UTF-8.
TQuizScreen DecodedScreen(const TQuizScreen& screen);

// On a started quiz: commits the pattern's answers from the question shown to lastQuestion.
void AnswerThrough(TQuiz& quiz, unsigned pattern, std::uint8_t lastQuestion);

void PrintTo(const TQuizScreen& screen, std::ostream* out);
void PrintTo(const TQuizState& state, std::ostream* out);
