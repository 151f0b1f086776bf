// The keyboard: first focus, the tab chain, the arrow keys, Enter, Space and Esc, and a quiz done by keys alone.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string_view>

#include "app/tests/MainWindowTest.h"

namespace {

using Control = QWidget* (*)(const TForm1&);

// A lambda without captures converts to a plain function pointer, so the constexpr tables below
// can name a control before a form exists. Each test applies the pointer to its own form_.
#define CONTROL(name) [](const TForm1& f) -> QWidget* { return f.name; }
constexpr Control R1 = CONTROL(r1);
constexpr Control R2 = CONTROL(r2);
constexpr Control Prev = CONTROL(BitBtn1);
constexpr Control Next = CONTROL(BitBtn2);
constexpr Control Close = CONTROL(BitBtn3);
#undef CONTROL

// In a click string '1' and '2' check an answer, 'N' presses BitBtn2 and 'P' presses BitBtn1. Nine
// "1N" pairs end on the conclusion; the eight below stop at question 9 with nothing checked yet.
constexpr std::string_view NineAnswers = "1N1N1N1N1N1N1N1N1N";
constexpr std::string_view EightAnswers = "1N1N1N1N1N1N1N1N";

// The tests built on this fixture keep two records of the quiz: the window, driven by real key
// presses, and a QuizModel, stepped by hand to the state the keys should have produced.
// ExpectShowsModel then compares the two, so a test must apply to the model exactly what its keys
// are meant to do.
class KeyboardTest : public MainWindowTest {
protected:
    // Reaches a state by clicks, then puts the focus where the row says.
    void Prepare(std::string_view clicks, Control start, QuizModel& model)
    {
        RunClicks(clicks, model);
        // A fatal assertion returns only from the function it stands in. Callers of RunClicks and
        // Prepare therefore have to ask HasFatalFailure, or they would go on from a half-reached
        // state.
        ASSERT_FALSE(HasFatalFailure());
        // This comes after the clicks, which may move the focus themselves. Qt gives no focus to a
        // disabled widget, so a row whose start is grey in that state stops at the next assertion.
        start(*form_)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(Focused(), start(*form_));
    }
};

// The declared order begins with r1 and r2, which Tab passes by while unchecked, then BitBtn1,
// which is disabled on question 1. BitBtn2 is the first stop left.
TEST_F(KeyboardTest, FocusStartsOnNext)
{
    EXPECT_EQ(Focused(), form_->BitBtn2);
    ExpectUsableFocus();
}

struct TabRun {
    std::string_view Name;
    std::string_view Clicks;
    Control Start;
    bool Backwards;
    // Slots a row leaves out are value-initialised to nullptr, which is what makes the short lists
    // end.
    std::array<Control, 5> Expected; // focus after each press; nullptr ends the list
};

// clang-format off
constexpr TabRun TabRuns[] = {
    // name                      clicks               start  back   focus after each press
    {"NoneCheckedSkipsAnswers",  "",                  Next,  false, {Close, Next, Close}},
    {"NoneCheckedBackwards",     "",                  Next,  true,  {Close, Next, Close}},
    {"PreviousEnabled",          "1N",                Next,  false, {Close, Prev, Next, Close}},
    {"PreviousEnabledBackwards", "1N",                Next,  true,  {Prev, Close, Next, Prev}},
    {"FirstCheckedIsAStop",      "1N1",               Next,  false, {Close, R1, Prev, Next, Close}},
    {"SecondCheckedIsAStop",     "1N2",               Next,  false, {Close, R2, Prev, Next, Close}},
    {"CheckedBackwards",         "1N2",               Prev,  true,  {R2, Close, Next, Prev, R2}},
    {"ConclusionHidesAnswers",   NineAnswers,         Prev,  false, {Close, Prev, Close}},
};
// clang-format on

void PrintTo(const TabRun& run, std::ostream* out)
{
    *out << run.Name;
}

class TabChainTest : public KeyboardTest, public ::testing::WithParamInterface<TabRun> { };

TEST_P(TabChainTest, TabVisitsTheEnabledStopsInOrder)
{
    const TabRun& run = GetParam();
    QuizModel model;
    Prepare(run.Clicks, run.Start, model);
    ASSERT_FALSE(HasFatalFailure());
    // A row that fills all five slots has no nullptr, hence the size test as well.
    // FirstCheckedIsAStop is one: "1N1" leaves question 2 with r1 checked, so from BitBtn2 Tab
    // goes to BitBtn3, wraps to r1, then takes BitBtn1, BitBtn2 and BitBtn3 again.
    for (std::size_t i = 0; i < run.Expected.size() && run.Expected[i]; ++i) {
        SCOPED_TRACE(::testing::Message() << "press " << i);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set. Key returns the
        // message boxes the press brought up, so an empty result means that none appeared.
        EXPECT_TRUE(run.Backwards ? Key(Qt::Key_Backtab, Qt::ShiftModifier).empty() : Key(Qt::Key_Tab).empty());
        EXPECT_EQ(Focused(), run.Expected[i](*form_));
        // The model is not touched inside the loop: moving the focus must neither check an answer
        // nor step the quiz.
        ExpectShowsModel(model);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, TabChainTest, ::testing::ValuesIn(TabRuns), CaseName());

struct ArrowPress {
    std::string_view Name;
    std::string_view Clicks;
    Control Start;
    int Key;
    // On the conclusion rows this is the answer still checked on the hidden buttons: NineAnswers
    // ends with "1N", hence First.
    TAnswerChoice Checked; // after the press
    Control Focus; // after the press
};

// clang-format off
constexpr ArrowPress ArrowPresses[] = {
    // name                      clicks               start  key            checked                 focus
    {"DownFromNoneChecksFirst", "",                  Next,  Qt::Key_Down,  TAnswerChoice::First,   R1},
    {"UpFromNoneChecksSecond",  "",                  Next,  Qt::Key_Up,    TAnswerChoice::Second,  R2},
    {"DownFromCloseButton",     "",                  Close, Qt::Key_Down,  TAnswerChoice::First,   R1},
    {"UpFromPreviousButton",    "1N",                Prev,  Qt::Key_Up,    TAnswerChoice::Second,  R2},
    {"DownAfterFirst",          "1",                 Next,  Qt::Key_Down,  TAnswerChoice::Second,  R2},
    {"DownAfterSecondWraps",    "2",                 Close, Qt::Key_Down,  TAnswerChoice::First,   R1},
    {"UpAfterSecond",           "2",                 Next,  Qt::Key_Up,    TAnswerChoice::First,   R1},
    {"UpAfterFirstWraps",       "1",                 Next,  Qt::Key_Up,    TAnswerChoice::Second,  R2},
    {"DownOnTheAnswer",         "1",                 R1,    Qt::Key_Down,  TAnswerChoice::Second,  R2},
    {"RightOnTheAnswer",        "2",                 R2,    Qt::Key_Right, TAnswerChoice::First,   R1},
    {"LeftOnTheAnswer",         "1",                 R1,    Qt::Key_Left,  TAnswerChoice::Second,  R2},
    {"DownOnRestoredAnswer",    "1N2NP",             Next,  Qt::Key_Down,  TAnswerChoice::First,   R1},
    // With the answers hidden, the arrows only move the focus among the buttons.
    {"DownOnConclusion", NineAnswers,         Prev,  Qt::Key_Down,  TAnswerChoice::First,   Close},
    {"UpOnConclusion",   NineAnswers,         Close, Qt::Key_Up,    TAnswerChoice::First,   Prev},
};
// clang-format on

void PrintTo(const ArrowPress& press, std::ostream* out)
{
    *out << press.Name;
}

class ArrowKeyTest : public KeyboardTest, public ::testing::WithParamInterface<ArrowPress> { };

// FormKeyDown handles Up and Down wherever the focus is, but returns false for Left and Right, so
// the rows for those two start on an answer. DownAfterSecondWraps shows the wrap: r2 is checked,
// the focus is on BitBtn3, and Down steps past the last answer to r1, which gets both the check
// and the focus.
TEST_P(ArrowKeyTest, ChecksAndFocusesAnAnswerWithoutCommitting)
{
    const ArrowPress& press = GetParam();
    QuizModel model;
    Prepare(press.Clicks, press.Start, model);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Key(press.Key).empty());
    // With the answers hidden the press must leave the check alone, so the model stays as it was
    // and the next assertion tests the row against it. With them visible, the proof that the
    // window agrees lies in ExpectShowsModel.
    if (model.AnswersVisible())
        model.Check(press.Checked);
    ASSERT_EQ(model.Checked(), press.Checked);
    EXPECT_EQ(Focused(), press.Focus(*form_));
    ExpectShowsModel(model);
}

INSTANTIATE_TEST_SUITE_P(Presses, ArrowKeyTest, ::testing::ValuesIn(ArrowPresses), CaseName());

// Steps covers both directions; the test tells them apart by the control the row starts on.
enum class Effect { Steps, MissingAnswerBox, Closes, Nothing };

struct ButtonKey {
    std::string_view Name;
    std::string_view Clicks;
    Control Start;
    int Key;
    // Qt marks the keypad's Enter with KeypadModifier, so those rows pass it along with Key_Enter.
    Qt::KeyboardModifiers Modifiers;
    Effect Expected;
};

// clang-format off
constexpr ButtonKey ButtonKeys[] = {
    // name                       clicks         start  key               modifiers            effect
    {"EnterPressesNext",          "1",           Next,  Qt::Key_Return,   Qt::NoModifier,      Effect::Steps},
    {"KeypadEnterPressesNext",    "2",           Next,  Qt::Key_Enter,    Qt::KeypadModifier,  Effect::Steps},
    {"SpacePressesNext",          "1",           Next,  Qt::Key_Space,    Qt::NoModifier,      Effect::Steps},
    {"EnterOnNextWithoutAnswer",  "",            Next,  Qt::Key_Return,   Qt::NoModifier,      Effect::MissingAnswerBox},
    {"SpaceOnNextWithoutAnswer",  "1N",          Next,  Qt::Key_Space,    Qt::NoModifier,      Effect::MissingAnswerBox},
    {"EnterPressesPrevious",      "1N",          Prev,  Qt::Key_Return,   Qt::NoModifier,      Effect::Steps},
    {"SpacePressesPrevious",      "1N2",         Prev,  Qt::Key_Space,    Qt::NoModifier,      Effect::Steps},
    {"EnterOnConclusionGoesBack", NineAnswers,   Prev,  Qt::Key_Return,   Qt::NoModifier,      Effect::Steps},
    {"EnterPressesClose",         "",            Close, Qt::Key_Return,   Qt::NoModifier,      Effect::Closes},
    {"SpacePressesClose",         "1N",          Close, Qt::Key_Space,    Qt::NoModifier,      Effect::Closes},
    {"EnterOnAnAnswer",           "1",           R1,    Qt::Key_Return,   Qt::NoModifier,      Effect::Steps},
    {"EnterOnTheSecondAnswer",    "1N2",         R2,    Qt::Key_Return,   Qt::NoModifier,      Effect::Steps},
    {"KeypadEnterOnAnAnswer",     "2",           R2,    Qt::Key_Enter,    Qt::KeypadModifier,  Effect::Steps},
    {"EscOnNext",                 "",            Next,  Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
    {"EscOnNextWithAnswer",       "2",           Next,  Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
    {"EscOnPrevious",             "1N",          Prev,  Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
    {"EscOnClose",                "",            Close, Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
    {"EscOnAnAnswer",             "2",           R2,    Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
    {"EscOnConclusion",           NineAnswers,   Prev,  Qt::Key_Escape,   Qt::NoModifier,      Effect::Nothing},
};
// clang-format on

void PrintTo(const ButtonKey& key, std::ostream* out)
{
    *out << key.Name;
}

class ButtonKeyTest : public KeyboardTest, public ::testing::WithParamInterface<ButtonKey> { };

// Enter on an answer has no focused button to press, so it goes to the form's default button,
// BitBtn2. The rows that start on R1 or R2 with an Enter key therefore expect a step forward.
TEST_P(ButtonKeyTest, PressesOnlyTheFocusedButton)
{
    const ButtonKey& row = GetParam();
    QuizModel model;
    Prepare(row.Clicks, row.Start, model);
    ASSERT_FALSE(HasFatalFailure());
    // Taken after Prepare and before the key, this is the baseline for the rows in which nothing
    // on the screen may change.
    const ShownScreen before = ShownScreen::Of(*form_);
    const Boxes boxes = Key(row.Key, row.Modifiers);

    // Handled before the switch, because a closed window is hidden and the visibility, model and
    // focus checks further down cannot hold for it.
    if (row.Expected == Effect::Closes) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(form_->isVisible());
        return;
    }
    EXPECT_TRUE(form_->isVisible());
    switch (row.Expected) {
    case Effect::Steps:
        EXPECT_TRUE(boxes.empty());
        // Controls compare as function pointers. This works because the rows copy the constants
        // above; a second lambda returning the same button would be another function and need not
        // compare equal. On the other branch, NeedAnswer from the model would mean that the row's
        // clicks left no answer checked.
        if (row.Start == Prev)
            model.PressPrevious();
        else
            EXPECT_NE(model.PressNext(), TNextOutcome::NeedAnswer);
        break;
    // BitBtn2Click returns before ApplyScreen when the quiz asks for an answer, so the model is
    // not stepped, and once the box is gone screen and focus must be as before the key.
    case Effect::MissingAnswerBox:
        ExpectMissingAnswerBox(boxes);
        EXPECT_EQ(ShownScreen::Of(*form_), before);
        EXPECT_EQ(Focused(), row.Start(*form_));
        break;
    // Esc closes a QDialog, but here it must not close the window, step the quiz or move the
    // focus, whichever control has it.
    case Effect::Nothing:
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ShownScreen::Of(*form_), before);
        EXPECT_EQ(Focused(), row.Start(*form_));
        break;
    case Effect::Closes:
        break;
    }
    ExpectShowsModel(model);
    ExpectUsableFocus();
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyTest, ::testing::ValuesIn(ButtonKeys), CaseName());

struct FocusAfterPress {
    std::string_view Name;
    std::string_view Clicks;
    Control Start;
    std::array<int, 3> Keys; // 0 ends the list
    // Counts effects, not presses. SecondEnterOnGreyNextDoesNothing sends two Enters but lists one
    // 'N', since the first reaches the conclusion and disables BitBtn2, leaving the second with
    // nothing to press.
    std::string_view Steps; // what the keys do to the quiz: 'N' 下一步, 'P' 上一步
    Control Focus; // after the keys
};

// clang-format off
constexpr FocusAfterPress FocusAfterPresses[] = {
    // name                              clicks             start  keys                                    steps focus
    {"NextToConclusionKeepsFocus",       EightAnswers,      Next,  {Qt::Key_Return},                       "N",  Next},
    {"SecondEnterOnGreyNextDoesNothing", EightAnswers,      Next,  {Qt::Key_Return, Qt::Key_Return},       "N",  Next},
    {"SpaceOnGreyNextDoesNothing",       EightAnswers,      Next,  {Qt::Key_Space, Qt::Key_Space},         "N",  Next},
    {"PreviousToFirstKeepsFocus",        "1N",              Prev,  {Qt::Key_Return},                       "P",  Prev},
    {"SecondEnterOnGreyPreviousNothing", "1N",              Prev,  {Qt::Key_Return, Qt::Key_Return},       "P",  Prev},
    {"EscOnGreyPreviousNothing",         "1N",              Prev,  {Qt::Key_Return, Qt::Key_Escape},       "P",  Prev},
    {"TabFromGreyNextReachesClose",      EightAnswers,      Next,  {Qt::Key_Return, Qt::Key_Tab},          "N",  Close},
    {"BacktabFromGreyNextReachesPrev",   EightAnswers,      Next,  {Qt::Key_Return, Qt::Key_Backtab},      "N",  Prev},
    {"TabFromGreyPreviousReachesNext",   "2N",              Prev,  {Qt::Key_Return, Qt::Key_Tab},          "P",  Next},
    {"EnterOnAnswerFocusesNext",         "2",               R2,    {Qt::Key_Return},                       "N",  Next},
    {"EnterOnLastAnswerKeepsFocusOnNext", EightAnswers,     R1,    {Qt::Key_Return, Qt::Key_Return},       "N",  Next},
};
// clang-format on

void PrintTo(const FocusAfterPress& row, std::ostream* out)
{
    *out << row.Name;
}

class FocusAfterPressTest : public KeyboardTest, public ::testing::WithParamInterface<FocusAfterPress> { };

// Regression: a press that disabled the focused button moved the focus on to the next command,
// so that the next Enter closed the window from the conclusion or committed question 1 again.
TEST_P(FocusAfterPressTest, NeverLandsOnACommandNotChosen)
{
    const FocusAfterPress& row = GetParam();
    QuizModel model;
    // The rows that start on an answer check it first; the clicks leave the previous question answered.
    const std::string clicks = std::string(row.Clicks) + (row.Start == R1 ? "1" : row.Start == R2 ? "2" : "1");
    // The added digit makes the first step possible: EightAnswers from BitBtn2 becomes eight
    // committed answers and a checked one on question 9, so a single Enter reaches the conclusion.
    // In EnterOnAnswerFocusesNext the string becomes "22", where the second click leaves r2
    // checked.
    Prepare(clicks, row.Start, model);
    ASSERT_FALSE(HasFatalFailure());
    for (const int key : row.Keys) {
        if (key == 0)
            break;
        EXPECT_TRUE(Key(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier).empty());
        EXPECT_TRUE(form_->isVisible());
    }
    // The model catches up only after the last key, so the window is compared in its final state.
    // Tab, Esc and presses on a disabled button have no letter in Steps.
    for (const char step : row.Steps) {
        if (step == 'N')
            EXPECT_NE(model.PressNext(), TNextOutcome::NeedAnswer);
        else
            model.PressPrevious();
    }
    ExpectShowsModel(model);
    EXPECT_EQ(Focused(), row.Focus(*form_));
    ExpectUsableFocus();
}

INSTANTIATE_TEST_SUITE_P(Presses, FocusAfterPressTest, ::testing::ValuesIn(FocusAfterPresses), CaseName());

struct KeyboardRun {
    std::string_view Name;
    // per question: 'D' Down (first), 'U' Up (second), 'T' Down twice (second), 'V' Up twice (first)
    std::string_view Picks;
    // The rows agree with one point per question. ToggledPicks scores all nine, so the second
    // answer scores on questions 1, 6 and 8 and the first on the rest; Mixed then matches on 4, 5,
    // 6 and 9, which makes 4.
    std::uint8_t Score;
};

// clang-format off
constexpr KeyboardRun KeyboardRuns[] = {
    // name               picks        score
    {"DownEverywhere", "DDDDDDDDD", 6},
    {"UpEverywhere",   "UUUUUUUUU", 3},
    {"ToggledPicks",   "TVVVVTVTV", 9},
    {"Mixed",          "DUTVDUTVD", 4},
};
// clang-format on

void PrintTo(const KeyboardRun& run, std::ostream* out)
{
    *out << run.Name;
}

class KeyboardRunTest : public KeyboardTest, public ::testing::WithParamInterface<KeyboardRun> {
protected:
    // Tab until the control has the focus; the chain is short, so a few presses must do.
    void TabTo(const QWidget* control)
    {
        // At most four stops are live at once: the checked answer and the three buttons. Three
        // presses thus reach any of them, and a fifth without success means that the control is
        // disabled or out of the chain. A control that already has the focus takes no press.
        for (int presses = 0; Focused() != control; ++presses) {
            ASSERT_LT(presses, 5) << "Tab never reaches " << control->metaObject()->className();
            ASSERT_TRUE(Key(Qt::Key_Tab).empty());
        }
    }

    // The letters name a final answer only when nothing is checked: 'T' goes none, first, second,
    // and 'V' goes none, second, first. With an answer already checked, one press in either
    // direction switches to the other.
    void Pick(char pick, QuizModel& model)
    {
        const bool down = pick == 'D' || pick == 'T';
        const int presses = pick == 'T' || pick == 'V' ? 2 : 1;
        for (int i = 0; i < presses; ++i) {
            ASSERT_TRUE(Key(down ? Qt::Key_Down : Qt::Key_Up).empty());
            // Neither checked: Down takes the first, Up the second; otherwise the other one.
            const TAnswerChoice next = model.Checked() == TAnswerChoice::None
                ? (down ? TAnswerChoice::First : TAnswerChoice::Second)
                : (model.Checked() == TAnswerChoice::First ? TAnswerChoice::Second : TAnswerChoice::First);
            model.Check(next);
            // Compared after each press, so that the intermediate answer of 'T' and 'V' is tested
            // too.
            ExpectShowsModel(model);
        }
    }
};

TEST_P(KeyboardRunTest, WholeQuizByKeysAlone)
{
    const KeyboardRun& run = GetParam();
    QuizModel model;
    ASSERT_EQ(Focused(), form_->BitBtn2);
    for (std::size_t i = 0; i < run.Picks.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "question " << i + 1);
        Pick(run.Picks[i], model);
        TabTo(form_->BitBtn2);
        // Covers both helpers above, whose fatal assertions end only the helper. Pressing on
        // without the focus on BitBtn2 would test the wrong control.
        ASSERT_FALSE(HasFatalFailure());
        // Questions 1, 3, 5, 7 and 9 are committed with Enter and the others with Space, so a
        // single run covers both keys.
        ASSERT_TRUE(Key(i % 2 ? Qt::Key_Space : Qt::Key_Return).empty());
        model.PressNext();
        ExpectShowsModel(model);
        ExpectUsableFocus();
    }
    ASSERT_EQ(model.Position(), QuizModel::Conclusion);
    // The score is read from the form's own quiz and compared with the table's number, and the
    // verdict is looked up from that same number, so neither check depends on the model's
    // arithmetic.
    EXPECT_EQ(form_->Quiz().Score(), run.Score);
    EXPECT_EQ(form_->Label1->text(), QuizModel::Verdict(run.Score));

    // Back from the conclusion, the other answer to the last question, and on again.
    TabTo(form_->BitBtn1);
    ASSERT_FALSE(HasFatalFailure());
    // The focus was still on the disabled BitBtn2 after the last commit, so TabTo came here by way
    // of BitBtn3. The press returns to question 9 with its answer checked again.
    ASSERT_TRUE(Key(Qt::Key_Space).empty());
    model.PressPrevious();
    ExpectShowsModel(model);
    // Since an answer is checked, Down switches to the other one whatever the run picked: first
    // becomes second, and second wraps to first.
    Pick('D', model);
    TabTo(form_->BitBtn2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key(Qt::Key_Return).empty());
    model.PressNext();
    ExpectShowsModel(model);
    // Question 9 scores on its first answer, so the switch moves the total by one: DownEverywhere
    // falls from 6 to 5 and UpEverywhere rises from 3 to 4.
    EXPECT_NE(form_->Quiz().Score(), run.Score);

    TabTo(form_->BitBtn3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key(Qt::Key_Return).empty());
    EXPECT_FALSE(form_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Runs, KeyboardRunTest, ::testing::ValuesIn(KeyboardRuns), CaseName());

} // namespace
