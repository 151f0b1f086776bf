// Labels: a box that follows its text, and a fixed box whose text wraps and stays inside it.
#include "components/TLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/TForm.h"
#include "components/TPanel.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The ink of a text drawn alone: its width tells whether a box showed all of it.
QRect InkOf(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(10, 10 + metrics.ascent()), text);
    }
    return BoundsOfColour(image, qRgb(0, 0, 0));
}

TEST(TLabelAutoSize, TheBoxFollowsTheTextAsItChanges)
{
    // Each caption in turn, longer and shorter, as a heading switches between texts.
    // clang-format off
    const QString captions[] = {
        u"Short"_s,
        u"请尽可能诚实地回答每一个问题"_s,
        u"结论："_s,
        u"A rather longer caption than before"_s,
        u"x"_s,
    };
    // clang-format on
    auto form = NewForm({400, 200});
    constexpr QPoint at(20, 30);
    auto* label = new TLabel(form.get(), {at.x(), at.y(), 5, 5}, {.Caption = "Start"});
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    const QFontMetrics metrics(label->font());
    const QRgb ink = label->palette().color(QPalette::WindowText).rgb();

    for (const QString& text : captions) {
        SCOPED_TRACE(qPrintable(text));
        label->SetCaption(ToGb2312(text));
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->pos(), at);
        EXPECT_EQ(label->size(), QSize(metrics.horizontalAdvance(text), metrics.height()));
        // All of the text shows: none of it is cut off by the box.
        EXPECT_EQ(BoundsOfColour(Grab(label), ink).width(), InkOf(text, label->font()).width());
    }
}

struct WrapCase {
    const char* Name;
    QString Text;
};

// Two lines in the box, and one text longer than the box can show.
// clang-format off
const WrapCase wrapCases[] = {
    {"Words",   u"the quick brown fox jumps over"_s},
    {"Chinese", u"当你与友人一起外出购买礼物时，"_s},
    {"TooLong", u"当你与友人一起外出购买礼物时，你会更倾向购买一件他或她所需要的实用的礼物，或者他或她所倾慕的不实用的礼物"_s},
};
// clang-format on

class TLabelWordWrap : public testing::TestWithParam<WrapCase> { };

TEST_P(TLabelWordWrap, WrapsWithinTheBoxAndDrawsNothingOutsideIt)
{
    const WrapCase& c = GetParam();
    constexpr QRect box(16, 16, 120, 57);
    // The same panel with an empty label shows what must stay untouched.
    auto emptyForm = NewForm({400, 200});
    auto* emptyPanel = new TPanel(emptyForm.get(), {10, 10, 200, 140}, {.BevelOuter = TBevelCut::bvLowered});
    new TLabel(emptyPanel, {box.x(), box.y(), box.width(), box.height()}, {.AutoSize = false, .WordWrap = true});
    emptyForm->Create();
    ASSERT_TRUE(ShowActive(emptyForm.get()));
    const QImage untouched = Grab(emptyPanel);

    auto form = NewForm({400, 200});
    auto* panel = new TPanel(form.get(), {10, 10, 200, 140}, {.BevelOuter = TBevelCut::bvLowered});
    auto* label
        = new TLabel(panel, {box.x(), box.y(), box.width(), box.height()}, {.AutoSize = false, .WordWrap = true});
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    label->SetCaption(ToGb2312(c.Text));
    ASSERT_EQ(label->text(), c.Text);
    EXPECT_EQ(label->geometry(), box) << "a fixed box changed its size";

    const QImage shown = Grab(panel);
    ASSERT_EQ(shown.size(), untouched.size());
    int outside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (!box.contains(x, y) && shown.pixel(x, y) != untouched.pixel(x, y))
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the label's box";

    // More than one line of text, starting at the top left of the box.
    const QRect ink = DiffBounds(shown, untouched);
    ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
    const int lineHeight = QFontMetrics(label->font()).height();
    EXPECT_GE(ink.bottom(), box.top() + lineHeight) << "the text did not wrap";
    EXPECT_LE(ink.top(), box.top() + 2) << "the text does not start at the top";
    EXPECT_LE(ink.left(), box.left() + 2) << "the text does not start at the left";
}

INSTANTIATE_TEST_SUITE_P(Texts, TLabelWordWrap, testing::ValuesIn(wrapCases), CaseName());

} // namespace
