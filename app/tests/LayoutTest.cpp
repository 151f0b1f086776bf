// The declared layout of the main window after it is created, control by control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <string_view>
#include <vector>

#include "app/tests/ExpectedTexts.h"
#include "app/tests/MainWindowTest.h"
#include "components/TControl.h"
#include "components/TForm.h"

namespace {

using Control = QWidget* (*)(const TForm1&);

constexpr int FollowsText = -1;
constexpr int NoTabOrder = -1;

struct DeclaredControl {
    std::string_view Name;
    Control Get;
    Control Parent; // nullptr: the window itself
    std::string_view Kind;
    int Left;
    int Top;
    int Width; // FollowsText: the width of the text in the control's font
    int Height;
    int TabOrder;
    bool Enabled;
    std::string_view Text;
};

#define CONTROL(name) [](const TForm1& f) -> QWidget* { return f.name; }

// clang-format off
constexpr DeclaredControl DeclaredControls[] = {
    // name         control               parent            kind            left  top  width        height tab          enabled text
    {"Label3",     CONTROL(Label3),     nullptr,          "TLabel",       160,   8, FollowsText,  12, NoTabOrder, true,  CreditLine},
    {"Label2",     CONTROL(Label2),     nullptr,          "TLabel",       159,  32, FollowsText,  12, NoTabOrder, true,  QuestionHeading},
    {"Panel1",     CONTROL(Panel1),     nullptr,          "TPanel",       152,  56, 337,         145, 0,          true,  ""},
    {"Label1",     CONTROL(Label1),     CONTROL(Panel1),  "TLabel",        16,  16, 306,          57, NoTabOrder, true,  ExpectedQuestions[0].Text},
    {"r1",         CONTROL(r1),         CONTROL(Panel1),  "TRadioButton",  48,  88, 250,          17, 0,          true,  ExpectedQuestions[0].FirstAnswer},
    {"r2",         CONTROL(r2),         CONTROL(Panel1),  "TRadioButton",  48, 112, 250,          17, 1,          true,  ExpectedQuestions[0].SecondAnswer},
    {"BitBtn1",    CONTROL(BitBtn1),    nullptr,          "TBitBtn",      216, 216,  75,          25, 1,          false, "上一步"},
    {"BitBtn2",    CONTROL(BitBtn2),    nullptr,          "TBitBtn",      304, 216,  75,          25, 2,          true,  "下一步"},
    {"BitBtn3",    CONTROL(BitBtn3),    nullptr,          "TBitBtn",      400, 216,  75,          25, 3,          true,  "关闭"},
    {"Panel2",     CONTROL(Panel2),     nullptr,          "TPanel",         8,  10, 126,         236, 4,          true,  ""},
    {"Image1",     CONTROL(Image1),     CONTROL(Panel2),  "TImage",         2,   1, 123,         234, NoTabOrder, true,  ""},
    {"StatusBar1", CONTROL(StatusBar1), nullptr,          "TStatusBar",     0, 251, 497,          22, NoTabOrder, true,  ""},
};
// clang-format on

#undef CONTROL

QString TextOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

class LayoutTest : public MainWindowTest {
protected:
    // Positions and sizes follow the measured height of the window's font.
    int Scaled(int value) const { return TForm::ScaleValue(value, QFontMetrics(form->font()).height()); }
};

TEST_F(LayoutTest, EveryControlIsWhereItIsDeclared)
{
    for (const DeclaredControl& row : DeclaredControls) {
        SCOPED_TRACE(std::string(row.Name));
        const QWidget* control = row.Get(*form);
        ASSERT_NE(control, nullptr);
        const QWidget* parent = row.Parent ? row.Parent(*form) : form.get();
        EXPECT_EQ(control->parentWidget(), parent);
        EXPECT_STREQ(control->metaObject()->className(), std::string(row.Kind).c_str());
        const QString text = TextOf(control);
        EXPECT_EQ(text, Utf8(row.Text));
        const int width
            = row.Width == FollowsText ? QFontMetrics(control->font()).horizontalAdvance(text) : Scaled(row.Width);
        EXPECT_EQ(control->geometry(), QRect(Scaled(row.Left), Scaled(row.Top), width, Scaled(row.Height)));
        EXPECT_EQ(TabOrder(control), row.TabOrder);
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(control->isEnabled(), row.Enabled);
    }
}

TEST_F(LayoutTest, WindowIsFixedInSizeAndCannotBeMaximised)
{
    const QSize client(Scaled(497), Scaled(273));
    EXPECT_EQ(form->size(), client);
    EXPECT_EQ(form->minimumSize(), client);
    EXPECT_EQ(form->maximumSize(), client);
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    for (const Qt::WindowType wanted :
        {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    }
    EXPECT_EQ(form->windowTitle(), QuizModel::StepCaption(1));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->backgroundRole(), QPalette::Button);
}

TEST_F(LayoutTest, ControlsUseTheWindowFontExceptTheStatusBar)
{
    for (const DeclaredControl& row : DeclaredControls) {
        SCOPED_TRACE(std::string(row.Name));
        const QFont font = row.Get(*form)->font();
        const QFont expected = row.Get(*form) == form->StatusBar1 ? QApplication::font("QStatusBar") : form->font();
        // Compared as resolved: the desktop may name an alias such as "Sans Serif".
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(expected).family());
        EXPECT_EQ(font.pointSizeF(), expected.pointSizeF());
        EXPECT_EQ(font.pixelSize(), expected.pixelSize());
        EXPECT_EQ(font.weight(), expected.weight());
        EXPECT_EQ(font.italic(), expected.italic());
    }
    // The status bar's Chinese falls back to the window's Song face.
    EXPECT_EQ(form->StatusBar1->font().families().back(), QFontInfo(form->font()).family());
}

TEST_F(LayoutTest, TabChainFollowsTheDeclaredOrder)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && w->window() == form.get())
            chain.push_back(w);
    }
    const std::vector<QWidget*> expected{form->r1, form->r2, form->BitBtn1, form->BitBtn2, form->BitBtn3};
    EXPECT_EQ(chain, expected);
}

struct DeclaredPanel {
    std::size_t Index;
    int Left;
    int Right; // exclusive; FollowsText here means the bar's right edge
    std::string_view Text;
    bool WholeText; // else Text is only how it starts
};

// clang-format off
constexpr DeclaredPanel DeclaredPanels[] = {
    // index left right        text             whole
    {0,      0,   355,         WelcomePanel,    true},
    {1,    357,   FollowsText, MailPanelPrefix, false},
};
// clang-format on

TEST_F(LayoutTest, StatusBarHasTwoSunkenPanelsAlongTheBottom)
{
    const TStatusBar* bar = form->StatusBar1;
    EXPECT_EQ(bar->geometry(), QRect(0, form->height() - bar->height(), form->width(), bar->height()));
    EXPECT_FALSE(bar->isSizeGripEnabled());
    ASSERT_EQ(bar->Panels().size(), std::size(DeclaredPanels));
    for (const DeclaredPanel& row : DeclaredPanels) {
        SCOPED_TRACE(row.Index);
        const QLabel* panel = bar->PanelLabel(row.Index);
        // Each panel's own box, its border included; the gap between panels belongs to neither.
        const int right = row.Right == FollowsText ? bar->width() : row.Right;
        EXPECT_EQ(panel->x(), row.Left);
        EXPECT_EQ(panel->geometry().right() + 1, right);
        if (row.WholeText) {
            EXPECT_EQ(panel->text(), Utf8(row.Text));
        } else {
            EXPECT_TRUE(panel->text().startsWith(Utf8(row.Text))) << panel->text().toStdString();
            EXPECT_GT(panel->text().size(), Utf8(row.Text).size());
        }
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
        EXPECT_TRUE(panel->alignment().testFlag(Qt::AlignLeft));
    }
}

TEST_F(LayoutTest, PictureHasItsDeclaredSizeAndDepth)
{
    EXPECT_EQ(form->Image1->Picture().size(), QSize(122, 233));
    EXPECT_GE(form->Image1->Picture().depth(), 24);
}

} // namespace
