// The tests' oracle for the main window: its declared layout and fixed texts, in UTF-8, written
// down apart from the form. The window's tests read it here, the end-to-end and screen-reader
// tests through the data file that tests/oracle writes; standard library only, like ExpectedQuiz.h.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "quiz/tests/ExpectedQuiz.h"

inline constexpr std::string_view CreditLine = "本测试题由美国乔治亚州立大学社会学家Dranwick设计";
inline constexpr std::string_view WelcomePanel = "欢迎使用本程序并提出宝贵意见。  Morvel  ★  1999年10月1日";
inline constexpr std::string_view MailPanelPrefix = "E-mail: ";
// The tests ask only for an address after the prefix; the benchmark's stock window shows this one.
inline constexpr std::string_view MailAddress = "morvel@x.test";
inline constexpr std::string_view MissingAnswerText = "请选择一个答案";
inline constexpr std::string_view MissingAnswerTitle = "提示";
inline constexpr std::string_view PreviousCaption = "上一步";
inline constexpr std::string_view NextCaption = "下一步";
inline constexpr std::string_view CloseCaption = "关闭";
// What a screen reader calls the picture: the slogan it shows.
inline constexpr std::string_view PictureName = "朋友遍天下";

inline constexpr int ClientWidth = 497;
inline constexpr int ClientHeight = 273;

inline constexpr int FollowsText = -1; // a width that is the text's own
inline constexpr int NoTabOrder = -1;

// One control as the window declares it, in its parent's coordinates at scale 1, and what it
// shows once the window is created.
struct TExpectedControl {
    std::string_view Name;
    std::string_view Parent; // empty: the window itself
    std::string_view Kind;
    int Left;
    int Top;
    int Width; // FollowsText: the width of the text in the control's font
    int Height;
    int TabOrder;
    bool Enabled;
    std::string_view Text;
};

// clang-format off
inline constexpr std::array<TExpectedControl, 12> ExpectedControls{{
    // name         parent    kind            left  top  width        height tab          enabled text
    {"Label3",     "",       "TLabel",       160,   8, FollowsText,  12, NoTabOrder, true,  CreditLine},
    {"Label2",     "",       "TLabel",       159,  32, FollowsText,  12, NoTabOrder, true,  QuestionHeadingText},
    {"Panel1",     "",       "TPanel",       152,  56, 337,         145, 0,          true,  ""},
    {"Label1",     "Panel1", "TLabel",        16,  16, 306,          57, NoTabOrder, true,  ExpectedQuestions[0].Text},
    {"r1",         "Panel1", "TRadioButton",  48,  88, 250,          17, 0,          true,  ExpectedQuestions[0].FirstAnswer},
    {"r2",         "Panel1", "TRadioButton",  48, 112, 250,          17, 1,          true,  ExpectedQuestions[0].SecondAnswer},
    {"BitBtn1",    "",       "TBitBtn",      216, 216,  75,          25, 1,          false, PreviousCaption},
    {"BitBtn2",    "",       "TBitBtn",      304, 216,  75,          25, 2,          true,  NextCaption},
    {"BitBtn3",    "",       "TBitBtn",      400, 216,  75,          25, 3,          true,  CloseCaption},
    {"Panel2",     "",       "TPanel",         8,  10, 126,         236, 4,          true,  ""},
    {"Image1",     "Panel2", "TImage",         2,   1, 123,         234, NoTabOrder, true,  ""},
    {"StatusBar1", "",       "TStatusBar",     0, 251, 497,          22, NoTabOrder, true,  ""},
}};
// clang-format on

struct TExpectedPanel {
    int Left;
    int Right; // exclusive; FollowsText here means the bar's right edge; panels stand 2 apart
    std::string_view Text;
    bool WholeText; // else Text is only how it starts
};

// clang-format off
inline constexpr std::array<TExpectedPanel, 2> ExpectedPanels{{
    // left right        text             whole
    {  0,   355,         WelcomePanel,    true},
    {357,   FollowsText, MailPanelPrefix, false},
}};
// clang-format on

inline constexpr int PictureWidth = 122;
inline constexpr int PictureHeight = 233;

// How many lines each verdict takes inside Label1's box in the window's own font.
struct TExpectedVerdictLines {
    std::string_view Verdict;
    int Lines;
};

// clang-format off
inline constexpr std::array<TExpectedVerdictLines, 3> ExpectedVerdictLines{{
    {EasyVerdictText,    2},
    {AverageVerdictText, 1},
    {ShyVerdictText,     3},
}};
// clang-format on

// Evaluated at compile time, a name that is not in the table does not compile.
constexpr const TExpectedControl& ExpectedControl(std::string_view name)
{
    for (const TExpectedControl& control : ExpectedControls) {
        if (control.Name == name)
            return control;
    }
    throw std::invalid_argument("no such control in the layout");
}
