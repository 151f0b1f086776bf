// Forms: the first focus, the tab chain, where focus goes when its control goes away, and scaling to the font.
#include "components/TForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "components/TBitBtn.h"
#include "components/TImage.h"
#include "components/TLabel.h"
#include "components/TPanel.h"
#include "components/TRadioButton.h"
#include "components/TStatusBar.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct FirstFocusCase {
    const char* Name;
    std::vector<int> TabOrders; // of buttons created in this order
    std::vector<int> Disabled;
    std::vector<int> Hidden;
    int Expected; // index of the button that gets the focus
};

// clang-format off
const FirstFocusCase firstFocusCases[] = {
    // name                      tab orders    disabled  hidden  focused
    {"LowestTabOrder",           {2, 0, 1},    {},       {},     1},
    {"SkipsDisabled",            {2, 0, 1},    {1},      {},     2},
    {"SkipsHidden",              {2, 0, 1},    {},       {1},    2},
    {"SkipsBoth",                {2, 0, 1},    {2},      {1},    0},
    {"UnorderedComeLast",        {-1, 5, -1},  {},       {},     1},
    {"UnorderedInCreationOrder", {-1, -1, 3},  {2},      {},     0},
};
// clang-format on

class TFormFirstFocus : public testing::TestWithParam<FirstFocusCase> { };

TEST_P(TFormFirstFocus, GoesToTheFirstEnabledTabStop)
{
    const FirstFocusCase& c = GetParam();
    auto form = NewForm({300, 200});
    // An unchecked radio button and a label come first and take no focus from the keyboard.
    auto* panel = new TPanel(form.get(), {150, 10, 140, 60}, {.TabOrder = 0});
    new TRadioButton(panel, {4, 4, 120, 17}, {.Caption = "Unchecked", .TabOrder = 0});
    new TLabel(form.get(), {150, 80, 100, 12}, {.Caption = "Label"});
    std::vector<TBitBtn*> buttons;
    for (std::size_t i = 0; i < c.TabOrders.size(); ++i) {
        buttons.push_back(new TBitBtn(form.get(), {10, 10 + 30 * static_cast<int>(i), 75, 25},
            {.Caption = "Button", .TabOrder = c.TabOrders[i]}));
    }
    for (const int i : c.Disabled)
        buttons[static_cast<std::size_t>(i)]->setEnabled(false);
    for (const int i : c.Hidden)
        buttons[static_cast<std::size_t>(i)]->hide();

    form->Create();
    TBitBtn* expected = buttons[static_cast<std::size_t>(c.Expected)];
    EXPECT_EQ(form->focusWidget(), expected);
    ASSERT_TRUE(ShowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TFormFirstFocus, testing::ValuesIn(firstFocusCases), CaseName());

// Controls named by their place in the chain, created out of that order:
// the form holds b0, panel p (b1, nested panel q (b2, b3), b4), b5.
struct ChainForm {
    std::unique_ptr<TForm> Form = NewForm({400, 300});
    std::vector<TBitBtn*> Chain;

    ChainForm()
    {
        std::vector<TBitBtn*> byPlace(6);
        byPlace[5] = new TBitBtn(Form.get(), {10, 250, 75, 25}, {.Caption = "b5", .TabOrder = 2});
        auto* p = new TPanel(Form.get(), {100, 10, 290, 230}, {.TabOrder = 1});
        byPlace[4] = new TBitBtn(p, {10, 190, 75, 25}, {.Caption = "b4", .TabOrder = 2});
        auto* q = new TPanel(p, {10, 50, 200, 120}, {.TabOrder = 1});
        byPlace[3] = new TBitBtn(q, {10, 50, 75, 25}, {.Caption = "b3", .TabOrder = 1});
        byPlace[2] = new TBitBtn(q, {10, 10, 75, 25}, {.Caption = "b2", .TabOrder = 0});
        byPlace[1] = new TBitBtn(p, {10, 10, 75, 25}, {.Caption = "b1", .TabOrder = 0});
        byPlace[0] = new TBitBtn(Form.get(), {10, 10, 75, 25}, {.Caption = "b0", .TabOrder = 0});
        Chain = byPlace;
        Form->Create();
    }
};

TEST(TFormTabChain, FollowsTabOrderDepthFirstIntoContainers)
{
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        ChainForm f;
        ASSERT_TRUE(ShowActive(f.Form.get()));
        ASSERT_EQ(QApplication::focusWidget(), f.Chain[0]);
        const int count = static_cast<int>(f.Chain.size());
        // Twice round, to see it wrap.
        for (int step = 1; step <= 2 * count; ++step) {
            QWidget* from = QApplication::focusWidget();
            ASSERT_NE(from, nullptr);
            if (forward)
                QTest::keyClick(from, Qt::Key_Tab);
            else
                QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
            const int place = forward ? step % count : ((-step) % count + count) % count;
            EXPECT_EQ(QApplication::focusWidget(), f.Chain[static_cast<std::size_t>(place)])
                << "step " << step << ": expected " << qPrintable(f.Chain[static_cast<std::size_t>(place)]->text());
        }
    }
}

struct FocusLossCase {
    const char* Name;
    int Focused; // place in the chain of the button that has the focus
    bool Hide; // hide it, or else disable it
};

// clang-format off
constexpr FocusLossCase focusLossCases[] = {
    // name              focused  hide
    {"DisableFirst",     0,       false},
    {"HideFirst",        0,       true},
    {"DisableNested",    3,       false},
    {"HideNested",       2,       true},
    {"DisableLast",      5,       false},
    {"HideLast",         5,       true},
};
// clang-format on

class TFormFocusLoss : public testing::TestWithParam<FocusLossCase> { };

// A hidden control cannot hold the focus; a button that goes grey keeps it, and Tab moves on from it.
TEST_P(TFormFocusLoss, MovesTheFocusToAnotherControlOfTheForm)
{
    const FocusLossCase& c = GetParam();
    ChainForm f;
    ASSERT_TRUE(ShowActive(f.Form.get()));
    TBitBtn* focused = f.Chain[static_cast<std::size_t>(c.Focused)];
    focused->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), focused);

    if (!c.Hide) {
        focused->setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), focused) << "the focus left a button that went grey";
        // Tab moves on from it, to the next stop of the chain.
        QTest::keyClick(focused, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.Chain[static_cast<std::size_t>(c.Focused + 1) % f.Chain.size()]);
        return;
    }
    focused->hide();
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr) << "no control has the focus";
    EXPECT_NE(now, focused);
    EXPECT_EQ(now->window(), f.Form.get());
    EXPECT_NE(now, f.Form.get()) << "the form itself took the focus";
    EXPECT_TRUE(now->isEnabled() && now->isVisible());
    EXPECT_TRUE(now->focusPolicy() & Qt::TabFocus) << "focus went to a control that is no tab stop";
}

INSTANTIATE_TEST_SUITE_P(Cases, TFormFocusLoss, testing::ValuesIn(focusLossCases), CaseName());

struct EnterCase {
    const char* Name;
    int Focus; // 0 the checked answer, 1 the default button, 2 the other button, 3 the default button disabled
    bool PressesDefault;
};

// clang-format off
constexpr EnterCase enterCases[] = {
    // name                         focus  presses the default button
    {"OnACheckedAnswer",            0,     true},
    {"OnTheDefaultButton",          1,     true},
    {"OnAnotherButton",             2,     false},
    {"OnTheDefaultButtonWhenGrey",  3,     false},
};
// clang-format on

// A checked answer in a panel, another button and the form's default button, in that tab order.
struct DefaultButtonForm {
    std::unique_ptr<TForm> Form = NewForm({300, 200});
    TRadioButton* Answer = nullptr;
    TBitBtn* Other = nullptr;
    TBitBtn* Default = nullptr;

    DefaultButtonForm()
    {
        auto* panel = new TPanel(Form.get(), {10, 10, 200, 60}, {.TabOrder = 0});
        Answer = new TRadioButton(panel, {4, 4, 150, 17}, {.Caption = "Answer", .TabOrder = 0});
        Other = new TBitBtn(Form.get(), {10, 100, 75, 25}, {.Caption = "Other", .TabOrder = 1});
        Default = new TBitBtn(Form.get(), {100, 100, 75, 25}, {.Caption = "Default", .TabOrder = 2});
        Form->SetDefaultButton(Default);
        Answer->SetChecked(true);
        Form->Create();
    }
};

class TFormEnter : public testing::TestWithParam<EnterCase> { };

// Enter on a control that is no button presses the default button, as a dialog does; never through a grey button.
TEST_P(TFormEnter, PressesTheDefaultButtonOnlyFromAControlThatIsNoButton)
{
    const EnterCase& c = GetParam();
    DefaultButtonForm f;
    auto* const answer = f.Answer;
    auto* const other = f.Other;
    auto* const fallback = f.Default;
    int defaultPresses = 0;
    int otherPresses = 0;
    fallback->OnClick = [&] { ++defaultPresses; };
    other->OnClick = [&] { ++otherPresses; };
    ASSERT_TRUE(ShowActive(f.Form.get()));
    QWidget* const focus[] = {answer, fallback, other, fallback};
    focus[c.Focus]->setFocus(Qt::OtherFocusReason);
    if (c.Focus == 3)
        fallback->setEnabled(false);
    ASSERT_EQ(QApplication::focusWidget(), focus[c.Focus]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(defaultPresses, c.PressesDefault ? 1 : 0);
    EXPECT_EQ(otherPresses, c.Focus == 2 ? 1 : 0);
    // As a click would, the press takes the focus to the button.
    EXPECT_EQ(QApplication::focusWidget(), c.Focus == 0 ? fallback : focus[c.Focus]);
}

INSTANTIATE_TEST_SUITE_P(Cases, TFormEnter, testing::ValuesIn(enterCases), CaseName());

// A checked answer hidden under the focus (the press of the default button ended the questions)
// hands the focus to that button, the command chosen, not to the next stop; with no default
// button, or a grey one, it goes on along the chain.
TEST(TFormHiddenFocus, GoesToTheDefaultButtonWhileItIsEnabled)
{
    for (const bool defaultEnabled : {true, false}) {
        SCOPED_TRACE(defaultEnabled ? "default button enabled" : "default button grey");
        DefaultButtonForm f;
        ASSERT_TRUE(ShowActive(f.Form.get()));
        f.Default->setEnabled(defaultEnabled);
        f.Answer->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), f.Answer);
        f.Answer->hide();
        EXPECT_EQ(QApplication::focusWidget(), defaultEnabled ? f.Default : f.Other);
    }
}

// Hiding the radio buttons, one checked and focused, leaves a disabled button and an enabled one.
TEST(TFormFocusLossFromRadio, GoesToAnEnabledButton)
{
    auto form = NewForm({300, 200});
    auto* panel = new TPanel(form.get(), {10, 10, 200, 60}, {.TabOrder = 0});
    auto* first = new TRadioButton(panel, {4, 4, 150, 17}, {.Caption = "First", .TabOrder = 0});
    auto* second = new TRadioButton(panel, {4, 28, 150, 17}, {.Caption = "Second", .TabOrder = 1});
    new TBitBtn(form.get(), {10, 100, 75, 25}, {.Caption = "Off", .Enabled = false, .TabOrder = 1});
    auto* button = new TBitBtn(form.get(), {100, 100, 75, 25}, {.Caption = "On", .TabOrder = 2});
    second->SetChecked(true);
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), second);

    first->hide();
    second->hide();
    EXPECT_EQ(QApplication::focusWidget(), button);
}

struct ScaleCase {
    int Value;
    int Measured;
    int Expected;
};

// clang-format off
constexpr ScaleCase scaleCases[] = {
    // value  measured  expected
    {    2,   12,         2},
    {   10,   12,        10},
    {  497,   12,       497},
    {    0,   15,         0},
    {    2,   15,         3},  // 2.5
    {   10,   15,        13},  // 12.5
    {   12,   15,        15},
    {  497,   15,       621},  // 621.25
    {  273,   15,       341},  // 341.25
    {   -2,   15,        -3},  // -2.5, away from zero
    {   -1,   15,        -1},  // -1.25
    {    1,   18,         2},  // 1.5
    {   10,    9,         8},  // 7.5
    {    3,    9,         2},  // 2.25
    {   75,   11,        69},  // 68.75
    {   -6,   14,        -7},
};
// clang-format on

class TFormScaleValue : public testing::TestWithParam<ScaleCase> { };

TEST_P(TFormScaleValue, MultipliesByMeasuredOverTwelveRoundingHalfAwayFromZero)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(TForm::ScaleValue(c.Value, c.Measured), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TFormScaleValue, testing::ValuesIn(scaleCases));

// What the form does to a design value when its font measures `measured` pixels.
int Scaled(int value, int measured)
{
    return static_cast<int>(std::lround(value * measured / 12.0));
}

TEST(TFormScaling, ScalesEveryControlAndTheClientSizeButNotThePicture)
{
    // clang-format off
    //                              left top width height
    constexpr TBounds buttonAt   = { 216, 216,  75,  25};
    constexpr TBounds panelAt    = { 152,  56, 337, 145};
    constexpr TBounds labelAt    = {  16,  16, 306,  57};
    constexpr TBounds radioAt    = {  48,  88, 250,  17};
    constexpr TBounds picPanelAt = {   8,  10, 126, 236};
    constexpr TBounds imageAt    = {   2,   1, 123, 234};
    constexpr TBounds headingAt  = { 159,  32, 168,  12};
    constexpr QSize client       = { 497, 273};
    // clang-format on
    constexpr QSize pictureSize = {40, 30};
    constexpr QRgb pictureColour = 0xFF1080F0;

    for (const int height : {-15, -16, -11}) {
        const int measured = QFontMetrics(ProgramFont(height).ToQFont()).height();
        SCOPED_TRACE(testing::Message() << "font height " << height << " measures " << measured);
        ASSERT_NE(measured, 12);

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QImage picture(pictureSize, QImage::Format_RGB32);
        picture.fill(pictureColour);
        const QString picturePath = dir.filePath(u"picture.bmp"_s);
        ASSERT_TRUE(picture.save(picturePath, "BMP"));

        auto form = NewForm(client, height);
        auto* button = new TBitBtn(form.get(), buttonAt, {.Caption = "Next"});
        auto* panel = new TPanel(form.get(), panelAt, {.BevelOuter = TBevelCut::bvLowered});
        auto* label = new TLabel(panel, labelAt, {.Caption = "Body", .AutoSize = false, .WordWrap = true});
        auto* radio = new TRadioButton(panel, radioAt, {.Caption = "Answer"});
        auto* picturePanel = new TPanel(form.get(), picPanelAt, {.BevelOuter = TBevelCut::bvLowered});
        auto* image = new TImage(picturePanel, imageAt, {.Picture = picturePath});
        auto* heading = new TLabel(form.get(), headingAt, {.Caption = "Heading"});
        auto* statusBar
            = new TStatusBar(form.get(), {0, 251, 497, 22}, {{.Width = 355, .Text = "Left"}, {.Text = "Right"}});
        form->Create();

        const std::pair<QWidget*, TBounds> controls[] = {{button, buttonAt}, {panel, panelAt}, {label, labelAt},
            {radio, radioAt}, {picturePanel, picPanelAt}, {image, imageAt}};
        for (const auto& [control, at] : controls) {
            SCOPED_TRACE(control->metaObject()->className());
            EXPECT_EQ(control->geometry(),
                QRect(Scaled(at.Left, measured), Scaled(at.Top, measured), Scaled(at.Width, measured),
                    Scaled(at.Height, measured)));
        }
        // An auto-sized label moves with the layout, but its box stays exactly its text.
        const QFontMetrics metrics(heading->font());
        EXPECT_EQ(heading->geometry(),
            QRect(Scaled(headingAt.Left, measured), Scaled(headingAt.Top, measured),
                metrics.horizontalAdvance(heading->text()), metrics.height()));

        const QSize scaledClient(Scaled(client.width(), measured), Scaled(client.height(), measured));
        EXPECT_EQ(form->ClientSize(), scaledClient);
        ASSERT_TRUE(ShowActive(form.get()));
        EXPECT_EQ(form->size(), scaledClient);

        // The status bar stays on the bottom edge across the new width; its panels scale like positions.
        EXPECT_EQ(statusBar->geometry().bottom(), scaledClient.height() - 1);
        EXPECT_EQ(statusBar->geometry().left(), 0);
        EXPECT_EQ(statusBar->width(), scaledClient.width());
        EXPECT_EQ(statusBar->PanelLabel(0)->width(), Scaled(355, measured));
        EXPECT_EQ(statusBar->PanelLabel(1)->x(), Scaled(355, measured) + TStatusBar::PanelGap);

        // The picture keeps its pixel size; beyond it the image shows the panel behind.
        const QRect drawn = BoundsOfColour(Grab(picturePanel), pictureColour);
        EXPECT_EQ(drawn, QRect(image->pos(), pictureSize));
    }
}

} // namespace

namespace {

// Where the toolkit draws the title bar itself, its maximise button sets the
// window's state directly; on a fixed form that press is undone, while a launch
// that asks for a maximised window keeps it.
TEST(TFormMaximise, OnlyALaunchMaximises)
{
    for (const TWindowShowState launch : {TWindowShowState::Normal, TWindowShowState::Maximized}) {
        const bool launchedMaximised = launch == TWindowShowState::Maximized;
        SCOPED_TRACE(launchedMaximised ? "launched maximised" : "launched normal");
        auto form = NewForm({300, 200});
        form->Create();
        form->ShowFirst(launch);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->windowHandle()->setWindowStates(Qt::WindowMaximized);
        // The state change, then the undo queued by it.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        EXPECT_EQ(form->isMaximized(), launchedMaximised);
        if (!launchedMaximised) {
            EXPECT_EQ(form->size(), QSize(300, 200));
        }
    }
}

} // namespace

namespace {

class PaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Placement, the application icon and the benchmark's mark all wait for this one signal: told
// before the controls are painted, they would run before the window is seen; told again, they
// would centre the window or load the icon anew.
TEST(TFormFirstFrame, IsToldOnceAfterTheControlsArePainted)
{
    auto form = NewForm({300, 200});
    auto* button = new TBitBtn(form.get(), {10, 10, 75, 25}, {.Caption = "OK"});
    PaintCounter buttonPaints;
    button->installEventFilter(&buttonPaints);
    form->Create();
    int told = 0;
    int buttonPaintsWhenTold = 0;
    QObject::connect(form.get(), &TForm::FirstFrameShown, form.get(), [&] {
        ++told;
        buttonPaintsWhenTold = buttonPaints.Count;
    });
    form->ShowFirst(TWindowShowState::Normal);
    EXPECT_EQ(told, 0) << "told before anything was painted";
    ASSERT_TRUE(QTest::qWaitFor([&] { return told > 0; }));
    EXPECT_GE(buttonPaintsWhenTold, 1) << "told before the controls were painted";
    // More frames: repaints, and the window hidden and shown again.
    form->repaint();
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->repaint();
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    button->removeEventFilter(&buttonPaints);
}

} // namespace
