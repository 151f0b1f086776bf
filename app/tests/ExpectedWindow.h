// What the window must say, in UTF-8, written down apart from the program's own tables.
#pragma once

#include <string_view>

// The questions, headings and verdicts, shared with the engine's tests.
#include "quiz/tests/ExpectedQuiz.h"

inline constexpr std::string_view QuestionHeading = QuestionHeadingText;
inline constexpr std::string_view ConclusionHeading = ConclusionHeadingText;
inline constexpr std::string_view StepCaptionPrefix = "测试你的交友能力:第";
inline constexpr std::string_view StepCaptionSuffix = "步";
inline constexpr std::string_view CreditLine = "本测试题由美国乔治亚州立大学社会学家Dranwick设计";
inline constexpr std::string_view WelcomePanel = "欢迎使用本程序并提出宝贵意见。  Morvel  ★  1999年10月1日";
inline constexpr std::string_view MailPanelPrefix = "E-mail: ";
inline constexpr std::string_view MissingAnswerText = "请选择一个答案";
inline constexpr std::string_view MissingAnswerTitle = "提示";
