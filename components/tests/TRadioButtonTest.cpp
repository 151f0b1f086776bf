// Radio buttons: one group per parent, none checked allowed, a tab stop only while checked, arrows and clicks.
#include "components/TRadioButton.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/TBitBtn.h"
#include "components/TForm.h"
#include "components/TPanel.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"

namespace {

// Drives radio buttons through a small form and reads back which one is checked and, for keys,
// which widget has the focus. Each test builds a fresh RadioForm, so no check carries over from
// one case to the next. Where Tab, arrows or clicks are sent, the form is first shown and made
// active. Results are compared as an index into Radios, or as NoneChecked, which is -1 so that it
// cannot be mistaken for an index. The single button in the second panel shows whether one group
// leaks into another.
constexpr int NoneChecked = -1;

// A button, a panel with three radio buttons, another button, and a radio button
// of a second panel, in that tab order.
struct RadioForm {
    // The raw pointers below are never deleted here and are used only while this form lives.
    std::unique_ptr<TForm> Form = NewForm({300, 200});
    TBitBtn* Before = nullptr;
    std::array<TRadioButton*, 3> Radios{};
    TBitBtn* After = nullptr;
    TRadioButton* Elsewhere = nullptr;

    // Tab order counts separately under each parent: the form holds Before 0, the panel 1, After 2
    // and the other panel 3, while the radio buttons count 0 to 2 inside their own panel.
    RadioForm()
    {
        Before = new TBitBtn(Form.get(), {10, 10, 75, 25}, {.Caption = "Before", .TabOrder = 0});
        auto* panel = new TPanel(Form.get(), {10, 40, 200, 80}, {.TabOrder = 1});
        for (std::size_t i = 0; i < Radios.size(); ++i) {
            const int order = static_cast<int>(i);
            // The tops come out at 4, 28 and 52, so the last button ends at 69, inside the panel's
            // height of 80.
            Radios[i] = new TRadioButton(
                panel, {8, 4 + 24 * order, 180, 17}, {.Caption = "Answer " + std::to_string(i + 1), .TabOrder = order});
        }
        After = new TBitBtn(Form.get(), {10, 130, 75, 25}, {.Caption = "After", .TabOrder = 2});
        auto* other = new TPanel(Form.get(), {220, 40, 70, 40}, {.TabOrder = 3});
        Elsewhere = new TRadioButton(other, {4, 4, 60, 17}, {.Caption = "Other"});
        Form->Create();
    }

    // Returns the index of the checked button, or NoneChecked. Two checked at once are reported as
    // a failure but do not stop the scan, so the higher index is then returned.
    int Checked() const
    {
        int checked = NoneChecked;
        for (std::size_t i = 0; i < Radios.size(); ++i) {
            if (Radios[i]->Checked()) {
                EXPECT_EQ(checked, NoneChecked) << "two radio buttons of one group checked";
                checked = static_cast<int>(i);
            }
        }
        return checked;
    }

    // Checks by program, without focus or input events. The index must be 0 to 2, since the array
    // access is not range-checked.
    void Check(int index) { Radios[static_cast<std::size_t>(index)]->SetChecked(true); }
};

TEST(TRadioButtonGroup, CheckingOneUnchecksTheOthersOfItsParentOnly)
{
    // Each row checks buttons in turn, ending with the one named.
    const std::vector<std::vector<int>> sequences = {{0}, {2}, {0, 1}, {1, 0}, {0, 2, 1}, {2, 2}};
    for (const std::vector<int>& sequence : sequences) {
        SCOPED_TRACE(testing::Message() << "last checked " << sequence.back() << " of " << sequence.size());
        RadioForm f;
        // Checked before the sequence runs, so a group that wrongly spanned both panels would
        // clear it.
        f.Elsewhere->SetChecked(true);
        for (const int index : sequence)
            f.Check(index);
        EXPECT_EQ(f.Checked(), sequence.back());
        EXPECT_TRUE(f.Elsewhere->Checked()) << "a radio button of another parent was unchecked";
    }
}

TEST(TRadioButtonGroup, TheProgramCanLeaveNoneChecked)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(testing::Message() << "checked " << index);
        RadioForm f;
        EXPECT_EQ(f.Checked(), NoneChecked) << "a radio button starts checked";
        f.Check(index);
        // Stops here if the check did not take, as the unchecking below would then prove nothing.
        ASSERT_EQ(f.Checked(), index);
        f.Radios[static_cast<std::size_t>(index)]->SetChecked(false);
        EXPECT_EQ(f.Checked(), NoneChecked);
    }
}

struct TabCase {
    const char* Name;
    std::vector<std::pair<int, bool>> Steps; // the program checks or unchecks buttons in turn
    // Also the button expected to be checked at the end, because moving with Tab must leave the
    // check alone.
    int TabStop; // the button Tab lands on, if any
};

// clang-format off
const TabCase tabCases[] = {
    // name                 set checked                          tab stop
    {"NoneChecked",         {},                                  NoneChecked},
    {"FirstChecked",        {{0, true}},                         0},
    {"LastChecked",         {{2, true}},                         2},
    {"CheckMoved",          {{0, true}, {1, true}},              1},
    {"CheckMovedBack",      {{2, true}, {1, true}, {0, true}},   0},
    {"Unchecked",           {{1, true}, {1, false}},             NoneChecked},
    {"MovedThenUnchecked",  {{1, true}, {2, true}, {2, false}},  NoneChecked},
};
// clang-format on

class TRadioButtonTab : public testing::TestWithParam<TabCase> { };

// Walks forward from Before to After and one step back. For CheckMoved, Tab lands on button 1, a
// second Tab on After, and Shift+Tab on button 1 again; with none checked, Before and After are
// direct neighbours.
TEST_P(TRadioButtonTab, OnlyTheCheckedButtonIsATabStop)
{
    const TabCase& c = GetParam();
    RadioForm f;
    for (const auto& [index, checked] : c.Steps)
        f.Radios[static_cast<std::size_t>(index)]->SetChecked(checked);
    ASSERT_TRUE(ShowActive(f.Form.get()));
    f.Before->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), f.Before);

    QTest::keyClick(f.Before, Qt::Key_Tab);
    if (c.TabStop != NoneChecked) {
        EXPECT_EQ(QApplication::focusWidget(), f.Radios[static_cast<std::size_t>(c.TabStop)]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), f.After);
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(f.After, Qt::Key_Backtab, Qt::ShiftModifier);
    // The cast gives both branches a common type, since pointers to two different widget classes
    // do not convert to each other.
    const QWidget* back
        = c.TabStop == NoneChecked ? static_cast<QWidget*>(f.Before) : f.Radios[static_cast<std::size_t>(c.TabStop)];
    EXPECT_EQ(QApplication::focusWidget(), back);
    EXPECT_EQ(f.Checked(), c.TabStop) << "Tab changed the check";
}

INSTANTIATE_TEST_SUITE_P(Checks, TRadioButtonTab, testing::ValuesIn(tabCases), CaseName());

struct ArrowCase {
    const char* Name;
    // Checked by the program and given the focus before the key is sent.
    int Checked;
    Qt::Key Key;
    int Expected;
};

// clang-format off
constexpr ArrowCase arrowCases[] = {
    // name             checked  key            then checked
    {"DownFromFirst",   0,       Qt::Key_Down,  1},
    {"RightFromFirst",  0,       Qt::Key_Right, 1},
    {"DownFromSecond",  1,       Qt::Key_Down,  2},
    {"UpFromThird",     2,       Qt::Key_Up,    1},
    {"LeftFromSecond",  1,       Qt::Key_Left,  0},
    {"DownWrapsToFirst",2,       Qt::Key_Down,  0},
    {"UpWrapsToLast",   0,       Qt::Key_Up,    2},
};
// clang-format on

class TRadioButtonArrow : public testing::TestWithParam<ArrowCase> { };

// Focus and check must move together. At the ends the move wraps inside the panel: Down from
// button 2 gives 0, not the button in the second panel.
TEST_P(TRadioButtonArrow, MovesWithinTheGroupAndChecks)
{
    const ArrowCase& c = GetParam();
    RadioForm f;
    f.Check(c.Checked);
    ASSERT_TRUE(ShowActive(f.Form.get()));
    TRadioButton* start = f.Radios[static_cast<std::size_t>(c.Checked)];
    start->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), start);

    QTest::keyClick(start, c.Key);
    EXPECT_EQ(f.Checked(), c.Expected);
    EXPECT_EQ(QApplication::focusWidget(), f.Radios[static_cast<std::size_t>(c.Expected)]);
    EXPECT_FALSE(f.Elsewhere->Checked());
}

INSTANTIATE_TEST_SUITE_P(Keys, TRadioButtonArrow, testing::ValuesIn(arrowCases), CaseName());

// Even steps click the circle and odd steps the far right, so {1, 1, 1} clicks circle, edge,
// circle. At a width of 180 the edge click is at x 177.
TEST(TRadioButtonClick, ChecksAndASecondClickKeepsItChecked)
{
    // Each row clicks buttons in turn; after every click the last one clicked is checked.
    const std::vector<std::vector<int>> sequences = {{0, 0}, {1, 1, 1}, {0, 2, 2}, {2, 0, 1}};
    for (const std::vector<int>& sequence : sequences) {
        RadioForm f;
        ASSERT_TRUE(ShowActive(f.Form.get()));
        for (std::size_t step = 0; step < sequence.size(); ++step) {
            SCOPED_TRACE(testing::Message() << "click " << step << " on " << sequence[step]);
            TRadioButton* radio = f.Radios[static_cast<std::size_t>(sequence[step])];
            // On the circle, and far right in the box, past the end of its caption.
            const QPoint at = step % 2 == 0 ? QPoint(6, radio->height() / 2) : QPoint(radio->width() - 3, 3);
            QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, at);
            // Checked after each click, not just at the end, so a second click that cleared the
            // button would show at once.
            EXPECT_EQ(f.Checked(), sequence[step]);
        }
    }
}

} // namespace

// A screen reader says "2 of 3": the place among the group's shown buttons, in tab order; a
// hidden button has none and is not counted.
TEST(TRadioButtonPosition, CountsTheShownButtonsOfItsGroupInTabOrder)
{
    RadioForm f;
    using Place = std::pair<int, int>;
    EXPECT_EQ(TRadioButton::PositionInGroup(f.Radios[0]), Place(1, 3));
    EXPECT_EQ(TRadioButton::PositionInGroup(f.Radios[2]), Place(3, 3));
    EXPECT_EQ(TRadioButton::PositionInGroup(f.Elsewhere), Place(1, 1));
    f.Radios[1]->hide();
    // A hidden button gets 0 of 0, which cannot be confused with a real place because those start
    // at 1.
    EXPECT_EQ(TRadioButton::PositionInGroup(f.Radios[1]), Place(0, 0));
    // With the middle button hidden, the third moves from 3 of 3 to 2 of 2.
    EXPECT_EQ(TRadioButton::PositionInGroup(f.Radios[2]), Place(2, 2));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The toolkit hands these to AT-SPI as the object's attributes.
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(f.Radios[2]);
    ASSERT_NE(radio, nullptr);
    QAccessibleAttributesInterface* attributes = radio->attributesInterface();
    ASSERT_NE(attributes, nullptr);
    const auto values = attributes->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
    // The button hidden above still counts as hidden, so these match the 2 of 2 just checked, but
    // as text. A missing key would give an empty string and fail the comparison.
    EXPECT_EQ(values.value(QStringLiteral("posinset")), QStringLiteral("2"));
    EXPECT_EQ(values.value(QStringLiteral("setsize")), QStringLiteral("2"));
#endif
}

