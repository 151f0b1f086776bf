// The built-in question bank: nine questions, each with two answers and their points as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One question; all texts are GB2312 bytes. The scores stay decimal text ("0" or "1") on
// purpose: the bank holds texts only, and a score becomes a number at the moment its answer is
// committed or taken back (ScoreValue), not before.
struct TQuestion {
    std::string Text;
    std::string FirstAnswer;
    std::string SecondAnswer;
    std::string FirstScore;
    std::string SecondScore;

    bool operator==(const TQuestion&) const = default;
};

// Filled by LoadQuestionBank rather than built in place, on purpose: starting the quiz is what
// loads its bank, and loading again gives the same records. The texts are a constant table.
class QuestionBank {
public:
    static constexpr std::uint8_t FirstNumber = 1;
    static constexpr std::uint8_t LastNumber = 9;

    // Fills records 1 to 9 with the built-in texts; running it again gives the same content.
    void LoadQuestionBank();

    // number must be 1 to 9. Before LoadQuestionBank every text is empty.
    const TQuestion& Question(std::uint8_t number) const;

private:
    std::array<TQuestion, LastNumber> records_; // record k is at k - 1
};

// Plain decimal conversion of a score text, modulo 256; text that does not start with a
// decimal digit, or does not fit an unsigned int, gives 0.
std::uint8_t ScoreValue(std::string_view text);
