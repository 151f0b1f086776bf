// The declared layout of the main window after it is created, control by control.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <QtMath>

#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/ExpectedWindow.h"
#include "app/tests/MainWindowTest.h"
#include "components/BitmapFile.h"
#include "components/ControlPlacement.h"
#include "components/TFont.h"
#include "components/TForm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The form's controls by the names the layout oracle gives them.
QWidget* ControlNamed(const TForm1& form, std::string_view name)
{
    // clang-format off
    const std::pair<std::string_view, QWidget*> controls[] = {
        {"Label3", form.Label3}, {"Label2", form.Label2}, {"Panel1", form.Panel1}, {"Label1", form.Label1},
        {"r1", form.r1}, {"r2", form.r2}, {"BitBtn1", form.BitBtn1}, {"BitBtn2", form.BitBtn2},
        {"BitBtn3", form.BitBtn3}, {"Panel2", form.Panel2}, {"Image1", form.Image1}, {"StatusBar1", form.StatusBar1},
    };
    // clang-format on
    for (const auto& [controlName, control] : controls) {
        if (controlName == name)
            return control;
    }
    return nullptr;
}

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
    int Scaled(int value) const { return TForm::ScaleValue(value, QFontMetrics(form_->font()).height()); }
};

TEST_F(LayoutTest, EveryControlIsWhereItIsDeclared)
{
    for (const TExpectedControl& row : ExpectedControls) {
        SCOPED_TRACE(std::string(row.Name));
        const QWidget* control = ControlNamed(*form_, row.Name);
        ASSERT_NE(control, nullptr);
        const QWidget* parent = row.Parent.empty() ? form_.get() : ControlNamed(*form_, row.Parent);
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

// Flat review and mouse review skip an unnamed filler: the picture is an image named by what it shows.
TEST_F(LayoutTest, PictureReadsAsAnImageNamedByWhatItShows)
{
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(form_->Image1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), Utf8(PictureName));
}

TEST_F(LayoutTest, WindowIsFixedInSizeAndCannotBeMaximised)
{
    const QSize client(Scaled(ClientWidth), Scaled(ClientHeight));
    EXPECT_EQ(form_->size(), client);
    EXPECT_EQ(form_->minimumSize(), client);
    EXPECT_EQ(form_->maximumSize(), client);
    const Qt::WindowFlags flags = form_->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    for (const Qt::WindowType wanted :
        {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    }
    EXPECT_EQ(form_->windowTitle(), QuizModel::StepCaption(1));
    EXPECT_EQ(form_->font().pixelSize(), 12);
    EXPECT_EQ(form_->backgroundRole(), QPalette::Button);
}

TEST_F(LayoutTest, ControlsUseTheWindowFontExceptTheStatusBar)
{
    for (const TExpectedControl& row : ExpectedControls) {
        SCOPED_TRACE(std::string(row.Name));
        const QWidget* control = ControlNamed(*form_, row.Name);
        ASSERT_NE(control, nullptr);
        const QFont font = control->font();
        const QFont expected = control == form_->StatusBar1 ? QApplication::font("QStatusBar") : form_->font();
        // Compared as resolved: the desktop may name an alias such as "Sans Serif".
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(expected).family());
        EXPECT_EQ(font.pointSizeF(), expected.pointSizeF());
        EXPECT_EQ(font.pixelSize(), expected.pixelSize());
        EXPECT_EQ(font.weight(), expected.weight());
        EXPECT_EQ(font.italic(), expected.italic());
    }
    // The status bar's panels draw the Chinese its face lacks in the window's Song face.
    EXPECT_EQ(SongFamily(), QFontInfo(form_->font()).family());
}

TEST_F(LayoutTest, TabChainFollowsTheDeclaredOrder)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = form_->nextInFocusChain(); w != form_.get(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && w->window() == form_.get())
            chain.push_back(w);
    }
    const std::vector<QWidget*> expected{form_->r1, form_->r2, form_->BitBtn1, form_->BitBtn2, form_->BitBtn3};
    EXPECT_EQ(chain, expected);
}

// How wide a panel draws its text: in the bar's face where it has the character, in the Song face elsewhere.
int DrawnWidth(const QLabel* panel)
{
    const QFontMetricsF own(panel->font());
    QFont song = panel->font();
    song.setFamilies({SongFamily()});
    const QFontMetricsF fallback(song);
    qreal width = 0;
    for (const QChar c : panel->text())
        width += (own.inFont(c) ? own : fallback).horizontalAdvance(c);
    return qCeil(width);
}

TEST_F(LayoutTest, StatusBarHasTwoSunkenPanelsAlongTheBottom)
{
    const TStatusBar* bar = form_->StatusBar1;
    EXPECT_EQ(bar->geometry(), QRect(0, form_->height() - bar->height(), form_->width(), bar->height()));
    EXPECT_FALSE(bar->isSizeGripEnabled());
    ASSERT_EQ(bar->Panels().size(), ExpectedPanels.size());
    for (std::size_t index = 0; index < ExpectedPanels.size(); ++index) {
        SCOPED_TRACE(index);
        const TExpectedPanel& row = ExpectedPanels[index];
        const QLabel* panel = bar->PanelLabel(index);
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
        // Shown whole: a cut address would be another address.
        EXPECT_LE(DrawnWidth(panel), panel->contentsRect().width() - panel->indent());
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
        EXPECT_TRUE(panel->alignment().testFlag(Qt::AlignLeft));
    }
}

TEST_F(LayoutTest, PictureHasItsDeclaredSizeAndDepthAndTheToolkitReadersPixels)
{
    const QImage& picture = form_->Image1->Picture();
    EXPECT_EQ(picture.size(), QSize(PictureWidth, PictureHeight));
    EXPECT_GE(picture.depth(), 24);
    // The window reads its bitmaps in place, the picture's 24 bits and the glyphs' palettes; the
    // toolkit's own reader is the oracle.
    for (const QString& path : {u":/assets/picture.bmp"_s, u":/assets/left.bmp"_s, u":/assets/right.bmp"_s,
             u":/components/close.bmp"_s}) {
        QImageReader reader(path, "bmp");
        const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(decoded.isNull()) << path.toStdString();
        EXPECT_EQ(LoadBitmap(path).convertToFormat(QImage::Format_RGB32), decoded) << path.toStdString();
    }
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), LoadBitmap(u":/assets/picture.bmp"_s));
}

} // namespace
