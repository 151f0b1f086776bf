// Runs through the quiz with the mouse, checking the window after every click.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "app/tests/MainWindowTest.h"

namespace {

struct ClickRun {
    std::string_view Name;
    // '1' / '2' click an answer, 'N' 下一步, 'P' 上一步
    std::string_view Script;
    std::uint8_t FinalPosition;
    std::uint8_t FinalScore;
};

// clang-format off
constexpr ClickRun ClickRuns[] = {
    // name                           script                                          position score
    {"AllFirstAnswers",               "1N1N1N1N1N1N1N1N1N",                             10, 6},
    {"AllSecondAnswers",              "2N2N2N2N2N2N2N2N2N",                             10, 3},
    {"EveryScoringAnswer",            "2N1N1N1N1N2N1N2N1N",                             10, 9},
    {"NoScoringAnswer",               "1N2N2N2N2N1N2N1N2N",                             10, 0},
    {"SevenIsEasy",                   "2N1N1N1N1N2N1N1N2N",                             10, 7},
    {"FourIsAverage",                 "1N1N2N2N1N1N1N1N1N",                             10, 4},
    {"MissingAnswersOnTheWay",        "NN1NN2NNN1N1NP1N1N1NN1N1NN1N",                   10, 5},
    {"DisabledButtonsDoNothing",      "PP1NP1N1N1N1N1N1N1N1N1NNN",                      10, 6},
    {"ChangeOfMindBeforeNext",        "12N21N1212N2N21N12N1N2N1N",                      10, 7},
    {"BackFromConclusionOtherAnswer", "1N1N1N1N1N1N1N1N1NP2N",                          10, 5},
    {"BackFromConclusionSameAnswer",  "2N2N2N2N2N2N2N2N2NPNPN",                         10, 3},
    {"BackTwiceThenOn",               "1N2N1N2N1NPPN2NN1N",                              7, 1},
    {"BackToTheStart",                "2N1N1N1NPPPP",                                    1, 0},
    {"ForwardAndBackAllTheWay",       "1N1N1N1N1N1N1N1N1NPPPPPPPPPPN1N1N1N1N1N1N1N1N",  10, 6},
};
// clang-format on

void PrintTo(const ClickRun& run, std::ostream* out)
{
    *out << run.Name << " \"" << run.Script << "\"";
}

class MouseRunTest : public MainWindowTest, public ::testing::WithParamInterface<ClickRun> { };

TEST_P(MouseRunTest, ControlsShowTheEngineAfterEveryClick)
{
    const ClickRun& run = GetParam();
    QuizModel model;
    ExpectShowsModel(model);
    const Dismissal dismissals[] = {Dismissal::ClickOk, Dismissal::PressEnter, Dismissal::PressEscape};
    std::size_t boxesSeen = 0;
    for (std::size_t i = 0; i < run.Script.size(); ++i) {
        const char step = run.Script[i];
        SCOPED_TRACE(::testing::Message() << "step " << i << " '" << step << "'");
        const ShownScreen before = ShownScreen::Of(*form_);
        if (step == 'N' && model.NextEnabled() && model.Checked() == TAnswerChoice::None) {
            // Each way of closing the box returns to the unchanged window.
            const Dismissal dismissal = dismissals[boxesSeen++ % std::size(dismissals)];
            ExpectMissingAnswerBox(Click(form_->BitBtn2, {}, dismissal));
            EXPECT_EQ(ShownScreen::Of(*form_), before);
            EXPECT_EQ(Focused(), form_->BitBtn2);
        } else {
            RunClicks(run.Script.substr(i, 1), model);
        }
        ASSERT_FALSE(HasFatalFailure());
        ExpectShowsModel(model);
        ExpectUsableFocus();
    }
    EXPECT_EQ(form_->Quiz().Position(), run.FinalPosition);
    EXPECT_EQ(form_->Quiz().Score(), run.FinalScore);
    if (run.FinalPosition == QuizModel::Conclusion) {
        EXPECT_EQ(form_->Label1->text(), QuizModel::Verdict(run.FinalScore));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MouseRunTest, ::testing::ValuesIn(ClickRuns), CaseName());

// Anywhere inside an answer's box counts, not only on its circle and text: the
// one-character answers leave most of the box empty.
struct BoxPoint {
    std::string_view Name;
    int X; // from the left edge; negative: from the right edge
    int Y; // from the top edge; negative: from the bottom edge
};

// clang-format off
constexpr BoxPoint BoxPoints[] = {
    // name          x    y
    {"TopLeft",      0,   0},
    {"Centre",     125,   8},
    {"RightEdge",   -1,   8},
    {"BottomRight", -1,  -1},
};
// clang-format on

void PrintTo(const BoxPoint& point, std::ostream* out)
{
    *out << point.Name;
}

class AnswerBoxClickTest : public MainWindowTest, public ::testing::WithParamInterface<BoxPoint> { };

TEST_P(AnswerBoxClickTest, ChecksTheAnswer)
{
    const BoxPoint& point = GetParam();
    QuizModel model;
    RunClicks("1N", model); // question 2 has one-character answers
    ASSERT_FALSE(HasFatalFailure());
    for (TRadioButton* answer : {form_->r2, form_->r1}) {
        SCOPED_TRACE(answer == form_->r1 ? "r1" : "r2");
        const QPoint at(
            point.X >= 0 ? point.X : answer->width() + point.X, point.Y >= 0 ? point.Y : answer->height() + point.Y);
        EXPECT_TRUE(Click(answer, at).empty());
        model.Check(answer == form_->r1 ? TAnswerChoice::First : TAnswerChoice::Second);
        ExpectShowsModel(model);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, AnswerBoxClickTest, ::testing::ValuesIn(BoxPoints), CaseName());

} // namespace
