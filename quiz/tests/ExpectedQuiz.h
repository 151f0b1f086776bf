// The tests' oracle: what the quiz must say, in UTF-8, written down apart from the engine's own
// tables and code. Every test takes its texts and points from here (the end-to-end tests through
// the data file that tests/oracle writes), so this header uses the standard library alone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct TExpectedQuestion {
    std::string_view Text;
    std::string_view FirstAnswer;
    std::string_view SecondAnswer;
    std::uint8_t FirstPoints;
    std::uint8_t SecondPoints;
};

// clang-format off
inline constexpr std::array<TExpectedQuestion, 9> ExpectedQuestions{{
    // Text, FirstAnswer, SecondAnswer, FirstPoints, SecondPoints
    {"当你与友人一起外出购买礼物时，你会更倾向购买:",                             "一件他或她所需要的实用的礼物", "他或她所倾慕的不实用的礼物", 0, 1},
    {"如果有个人的危机，你有没有一位朋友是你日夜任何时间都可以向之求助的?",       "有",                           "没有",                       1, 0},
    {"有没有朋友未预先通知也可以来探望你的",                                      "有",                           "没有",                       1, 0},
    {"有没有一个人（不是一位亲戚或配偶）是你可以向之说出心中最深处的秘密的?",     "有",                           "没有",                       1, 0},
    {"你宁可:",                                                                   "参加一个热闹的盛会",           "只是留在家中在电视上观看",   1, 0},
    {"你是否曾经爽了一友之约而与异性外出?",                                       "是",                           "不是",                       0, 1},
    {"你觉得告诉一位朋友你是多么喜欢他或她:",                                     "很容易",                       "很困难",                     1, 0},
    {"当你与朋友聚会碰头时，你最终会去你所指定的餐厅或去看你所指定的电影的机会:", "多数",                         "有时",                       0, 1},
    {"你是否能举出三个或三个以上的人是与你已经做了多年朋友的?",                   "是",                           "否",                         1, 0},
}};
// clang-format on

inline constexpr std::string_view QuestionHeadingText = "请尽可能诚实地回答每一个问题";
inline constexpr std::string_view ConclusionHeadingText = "结论：";
inline constexpr std::string_view EasyVerdictText = "你很容易交友，任何时候都没有问题，你喜欢与人相处，亦肯让人知道。";
inline constexpr std::string_view AverageVerdictText = "你交朋友及保持朋友的能力普普通通。";
inline constexpr std::string_view ShyVerdictText
    = "你是太畏羞太内向了，你太怕别人不接受你，这可能是你有时觉得太寂寞，太少朋友的真正理由。"
      "你应该开放一些，外向一些。";

inline constexpr std::string_view StepCaptionPrefix = "测试你的交友能力:第";
inline constexpr std::string_view StepCaptionSuffix = "步";

struct TExpectedVerdict {
    std::uint8_t LowestScore;
    std::uint8_t HighestScore;
    std::string_view Text;
};

// clang-format off
inline constexpr std::array<TExpectedVerdict, 3> ExpectedVerdicts{{
    {7, 9, EasyVerdictText},
    {4, 6, AverageVerdictText},
    {0, 3, ShyVerdictText},
}};
// clang-format on

// An answer pattern has bit k - 1 set when question k takes the second answer.
inline constexpr unsigned AllFirstPattern = 0;
inline constexpr unsigned AllSecondPattern = 0x1FF;
inline constexpr unsigned PatternCount = 512;
