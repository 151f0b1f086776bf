// The built-in question bank texts and the conversion of their score texts.
#include "quiz/QuestionBank.h"

#include <cassert>
#include <charconv>
#include <system_error>

namespace {

// Holds the questions as a constant table of literals and copies them into the bank's own strings
// on loading, so the references handed out point into the bank and not into the table. Scores pass
// through as text and become numbers only when a caller gives one to ScoreValue. Loading has to
// come before reading: an unloaded record has empty score texts, and those convert to 0 without
// any error.
struct TQuestionTexts {
    const char* Text;
    const char* FirstAnswer;
    const char* SecondAnswer;
    const char* FirstScore;
    const char* SecondScore;
};

// The literals become GB2312 bytes through this target's execution character set.
// clang-format off
constexpr std::array<TQuestionTexts, QuestionBank::LastNumber> BankTexts{{
    // Text                                                                        FirstAnswer                     SecondAnswer                  Scores
    {"当你与友人一起外出购买礼物时，你会更倾向购买:",                             "一件他或她所需要的实用的礼物", "他或她所倾慕的不实用的礼物", "0", "1"},
    {"如果有个人的危机，你有没有一位朋友是你日夜任何时间都可以向之求助的?",       "有",                           "没有",                       "1", "0"},
    {"有没有朋友未预先通知也可以来探望你的",                                      "有",                           "没有",                       "1", "0"},
    {"有没有一个人（不是一位亲戚或配偶）是你可以向之说出心中最深处的秘密的?",     "有",                           "没有",                       "1", "0"},
    {"你宁可:",                                                                   "参加一个热闹的盛会",           "只是留在家中在电视上观看",   "1", "0"},
    {"你是否曾经爽了一友之约而与异性外出?",                                       "是",                           "不是",                       "0", "1"},
    {"你觉得告诉一位朋友你是多么喜欢他或她:",                                     "很容易",                       "很困难",                     "1", "0"},
    {"当你与朋友聚会碰头时，你最终会去你所指定的餐厅或去看你所指定的电影的机会:", "多数",                         "有时",                       "0", "1"},
    {"你是否能举出三个或三个以上的人是与你已经做了多年朋友的?",                   "是",                           "否",                         "1", "0"},
}};
// clang-format on

} // namespace

void QuestionBank::LoadQuestionBank()
{
    // Table and records have the same length, so one index serves both, and row 0 becomes question
    // 1. A row left out of the table would hold null pointers, from which std::string must not be
    // built.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const TQuestionTexts& texts = BankTexts[i];
        records_[i] = TQuestion{texts.Text, texts.FirstAnswer, texts.SecondAnswer, texts.FirstScore, texts.SecondScore};
    }
}

const TQuestion& QuestionBank::Question(std::uint8_t number) const
{
    assert(number >= FirstNumber && number <= LastNumber);
    // Question 9 is at index 8. A number of 0 would give -1, which becomes a huge index in size_t.
    return records_[static_cast<std::size_t>(number - FirstNumber)];
}

std::uint8_t ScoreValue(std::string_view text)
{
    unsigned value = 0;
    // from_chars skips no blanks, takes no sign for an unsigned value and stops at the first other
    // character, so "1x" gives 1.
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{})
        return 0;
    // Keeps the low eight bits: 300 becomes 44.
    return static_cast<std::uint8_t>(value);
}
