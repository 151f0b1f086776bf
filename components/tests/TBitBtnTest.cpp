// Glyph buttons: how the glyph and caption are drawn enabled and disabled, the close kind, and the keys that press.
#include "components/TBitBtn.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/TForm.h"
#include "components/TextCodec.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"
#include "tools/assetgen/ArtTables.h"
#include "tools/assetgen/PixelArt.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The glyphs' colour keys are the asset generator's palette, '.' the arrows' silver background;
// two colours of the tests' own take keys the palette leaves free.
constexpr QRgb Magenta = 0xFFFF00FF;
constexpr QRgb AlmostBlack = 0xFF010101; // drawn enabled, never etched

// clang-format off
// Bottom-left is magenta, so magenta is transparent and silver is drawn.
constexpr std::string_view magentaKeyed[] = {
    "K.atKM.K",
    "MMKKMMtt",
    ".rrKKrr.",
    "KaaMMaaK",
    "t..KK..t",
    "MKrrrrKM",
};

// Black everywhere but the bottom-left corner, which makes silver transparent.
constexpr std::string_view solidBlack[] = {
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    "KKKKKKKKKKK",
    ".KKKKKKKKKK",
};
// clang-format on

struct GlyphCase {
    const char* Name;
    std::span<const std::string_view> Rows;
    bool Indexed; // saved with a colour table, as the program's glyphs are
};

// clang-format off
constexpr GlyphCase glyphCases[] = {
    {"LeftArrow",    LeftArrow,    true},
    {"MagentaKeyed", magentaKeyed, false},
    {"SolidBlack",   solidBlack,   true},
};
// clang-format on

// Space between the button's edges and the glyph-caption pair, so that centring is exact.
constexpr int Margin = 10;
// Space between the glyph's top and bottom and the button's edges.
constexpr int VerticalMargin = 6;
constexpr int Gap = 4; // from the glyph to the caption

QRgb ColourOf(char c)
{
    if (c == 'M')
        return Magenta;
    if (c == 'a')
        return AlmostBlack;
    const int index = PaletteIndexOf(c == '.' ? 's' : c);
    if (index < 0) {
        ADD_FAILURE() << "no colour for '" << c << "'";
        return 0;
    }
    const PaletteEntry& entry = Palette[static_cast<std::size_t>(index)];
    return qRgb(entry.Red, entry.Green, entry.Blue);
}

QImage GlyphImage(std::span<const std::string_view> rows)
{
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ColourOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    }
    return image;
}

QRgb TransparentOf(const QImage& glyph)
{
    return glyph.pixel(0, glyph.height() - 1);
}

std::vector<QPoint> PixelsOf(const QImage& glyph, QRgb colour, QPoint at)
{
    std::vector<QPoint> points;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.pixel(x, y) == colour)
                points.push_back(at + QPoint(x, y));
        }
    }
    return points;
}

// A rectangle as "x,y wxh", for failure messages.
std::string Where(const QRect& r)
{
    return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x'
        + std::to_string(r.height());
}

// The captions tried with every glyph; the empty one leaves the glyph alone in the middle.
std::vector<std::string> Captions()
{
    return {"", "OK", ToGb2312(u"下一步"_s)};
}

// A form holding the buttons of one case one below the other, all of one size.
class Bench {
public:
    static constexpr int MaxButtons = 5;

    Bench(const QImage& glyph, const std::string& caption)
    {
        form_->SetFont(ProgramFont());
        const QString text = DecodeText(caption);
        textWidth_ = QFontMetrics(form_->font()).horizontalAdvance(text);
        const int content = glyph.width() + (text.isEmpty() ? 0 : Gap + textWidth_);
        size_ = QSize(content + 2 * Margin, glyph.height() + 2 * VerticalMargin);
        form_->SetClientSize(size_.width() + 2 * Margin, (size_.height() + Margin) * MaxButtons + Margin);
    }

    TBitBtn* Add(TBitBtn::Settings settings)
    {
        const int top = Margin + count_++ * (size_.height() + Margin);
        return new TBitBtn(form_.get(), {Margin, top, size_.width(), size_.height()}, std::move(settings));
    }

    // Creates and shows the form with no button focused, so none draws a focus frame.
    bool Show()
    {
        form_->Create();
        if (!ShowActive(form_.get()))
            return false;
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        return true;
    }

    // Where the glyph must be: the pair is centred, the glyph centred vertically.
    QPoint GlyphAt() const { return {Margin, VerticalMargin}; }
    int TextWidth() const { return textWidth_; }

private:
    std::unique_ptr<TForm> form_ = std::make_unique<TForm>();
    QSize size_;
    int textWidth_ = 0;
    int count_ = 0;
};

class TBitBtnLook : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Writes the glyph as a bitmap file and returns its path.
    QString Save(const QImage& glyph, const QString& name, bool indexed)
    {
        const QString path = dir_.filePath(name + u".bmp"_s);
        const QImage stored = indexed ? glyph.convertToFormat(QImage::Format_Indexed8) : glyph;
        EXPECT_TRUE(stored.save(path, "BMP"));
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), glyph)
            << "the bitmap file does not hold the glyph";
        return path;
    }

    // A glyph of the same size that is all transparent colour.
    QString SaveBlank(const QImage& glyph, const QString& name)
    {
        QImage blank(glyph.size(), QImage::Format_RGB32);
        blank.fill(TransparentOf(glyph));
        return Save(blank, name + u"-blank"_s, false);
    }

    struct LookCase {
        const GlyphCase& Glyph;
        QImage Image;
        QString Path; // the glyph's bitmap file
        QString Blank; // an all-transparent glyph of the same size
        std::string Caption;
    };

    // Runs `check` for every glyph of the table with every caption.
    void ForEachLook(const std::function<void(const LookCase&)>& check)
    {
        for (const GlyphCase& glyphCase : glyphCases) {
            const QImage glyph = GlyphImage(glyphCase.Rows);
            const QString name = QString::fromLatin1(glyphCase.Name);
            const QString path = Save(glyph, name, glyphCase.Indexed);
            const QString blank = SaveBlank(glyph, name);
            for (const std::string& caption : Captions()) {
                SCOPED_TRACE(
                    testing::Message() << glyphCase.Name << ", caption \"" << qPrintable(DecodeText(caption)) << '"');
                check({glyphCase, glyph, path, blank, caption});
            }
        }
    }

private:
    QTemporaryDir dir_;
};

TEST_F(TBitBtnLook, EnabledDrawsOpaqueGlyphPixelsAndShowsTheButtonThroughTransparentOnes)
{
    ForEachLook([&](const LookCase& look) {
        const auto& [glyphCase, glyph, path, blank, caption] = look;
        Bench bench(glyph, caption);
        TBitBtn* button = bench.Add({.Caption = caption, .Glyph = path});
        TBitBtn* reference = bench.Add({.Caption = caption, .Glyph = blank});
        ASSERT_TRUE(bench.Show());

        QImage expected = Grab(reference);
        const QRgb transparent = TransparentOf(glyph);
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                if (glyph.pixel(x, y) != transparent)
                    expected.setPixel(bench.GlyphAt() + QPoint(x, y), glyph.pixel(x, y));
            }
        }
        const QImage shown = Grab(button);
        EXPECT_EQ(DifferingPixels(shown, expected), 0) << "wrong pixels within " << Where(DiffBounds(shown, expected));
    });
}

// The bounds of the glyph's opaque pixels within the glyph.
QRect OpaqueBounds(const QImage& glyph)
{
    QRect bounds;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.pixel(x, y) != TransparentOf(glyph))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST_F(TBitBtnLook, GlyphAndCaptionAreCentredFourPixelsApart)
{
    ForEachLook([&](const LookCase& look) {
        const auto& [glyphCase, glyph, path, blank, caption] = look;
        if (caption.empty())
            return;
        Bench bench(glyph, caption);
        TBitBtn* button = bench.Add({.Caption = caption, .Glyph = path});
        TBitBtn* noGlyph = bench.Add({.Caption = caption, .Glyph = blank});
        TBitBtn* bare = bench.Add({.Caption = "", .Glyph = blank});
        ASSERT_TRUE(bench.Show());

        // Where the glyph is, from its opaque pixels.
        const QRect glyphInk = DiffBounds(Grab(button), Grab(noGlyph));
        ASSERT_FALSE(glyphInk.isEmpty()) << "no glyph drawn";
        const QPoint glyphAt = glyphInk.topLeft() - OpaqueBounds(glyph).topLeft();
        EXPECT_EQ(glyphAt.y(), (button->height() - glyph.height()) / 2) << "glyph not centred vertically";

        // Where the caption is: the same text drawn from x = 0 tells where its ink starts.
        const QRect textInk = DiffBounds(Grab(noGlyph), Grab(bare));
        ASSERT_FALSE(textInk.isEmpty()) << "no caption drawn";
        QImage alone(button->size(), QImage::Format_RGB32);
        alone.fill(Qt::white);
        const QImage empty = alone;
        {
            QPainter painter(&alone);
            painter.setFont(button->font());
            painter.setPen(Qt::black);
            painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button->text());
        }
        const QRect ownInk = DiffBounds(alone, empty);
        EXPECT_EQ(textInk.width(), ownInk.width());
        const int textLeft = textInk.left() - ownInk.left();

        EXPECT_EQ(textLeft - (glyphAt.x() + glyph.width()), Gap);
        // The pair glyph + Gap + caption has equal space on both sides.
        EXPECT_EQ(glyphAt.x(), button->width() - (textLeft + bench.TextWidth()));
    });
}

TEST_F(TBitBtnLook, DisabledEtchesOnlyThePureBlackPixelsAndTheCaption)
{
    ForEachLook([&](const LookCase& look) {
        const auto& [glyphCase, glyph, path, blank, caption] = look;
        Bench bench(glyph, caption);
        TBitBtn* button = bench.Add({.Caption = caption, .Glyph = path, .Enabled = false});
        TBitBtn* face = bench.Add({.Caption = "", .Glyph = blank, .Enabled = false});
        TBitBtn* text = bench.Add({.Caption = caption, .Glyph = blank});
        TBitBtn* bare = bench.Add({.Caption = "", .Glyph = blank});
        ASSERT_TRUE(bench.Show());

        // The caption's pixels, from an enabled button with the same layout.
        std::vector<QPoint> ink;
        const QImage withText = Grab(text);
        const QImage withoutText = Grab(bare);
        const QRgb buttonText = text->palette().color(QPalette::ButtonText).rgb();
        for (int y = 0; y < withText.height(); ++y) {
            for (int x = 0; x < withText.width(); ++x) {
                if (withText.pixel(x, y) != withoutText.pixel(x, y)) {
                    ASSERT_EQ(withText.pixel(x, y), buttonText) << "caption not drawn in one colour";
                    ink.emplace_back(x, y);
                }
            }
        }
        ASSERT_EQ(ink.empty(), caption.empty());
        const std::vector<QPoint> black = PixelsOf(glyph, ColourOf('K'), bench.GlyphAt());
        ink.insert(ink.end(), black.begin(), black.end());

        // The desktop's button highlight and shadow colours.
        const QPalette palette = button->palette();
        QImage expected = Grab(face);
        for (const QPoint& p : ink)
            expected.setPixelColor(p + QPoint(1, 1), palette.color(QPalette::Active, QPalette::Light));
        for (const QPoint& p : ink)
            expected.setPixelColor(p, palette.color(QPalette::Active, QPalette::Dark));
        const QImage shown = Grab(button);
        EXPECT_EQ(DifferingPixels(shown, expected), 0) << "wrong pixels within " << Where(DiffBounds(shown, expected));
    });
}

// Counts the close events a window receives.
class CloseCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++Count;
        return false;
    }
};

struct CloseCase {
    const char* Name;
    TBitBtnKind Kind;
    bool HandlerCloses;
    int ClosesPerPress;
};

// clang-format off
constexpr CloseCase closeCases[] = {
    // name                  kind                   handler closes  closes per press
    {"CloseKind",            TBitBtnKind::bkClose,  false,          1},
    {"CloseKindAndHandler",  TBitBtnKind::bkClose,  true,           1},
    {"CustomKindAndHandler", TBitBtnKind::bkCustom, true,           1},
    {"CustomKind",           TBitBtnKind::bkCustom, false,          0},
};
// clang-format on

class TBitBtnClose : public testing::TestWithParam<CloseCase> { };

TEST_P(TBitBtnClose, EachPressClosesTheFormAtMostOnce)
{
    const CloseCase& c = GetParam();
    auto form = NewForm({200, 60});
    auto* button = new TBitBtn(form.get(), {10, 10, 75, 25}, {.Caption = "Close", .Kind = c.Kind});
    int clicks = 0;
    button->OnClick = [&] {
        ++clicks;
        if (c.HandlerCloses)
            form->Close();
    };
    CloseCounter counter;
    form->installEventFilter(&counter);
    form->Create();

    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press);
        ASSERT_TRUE(ShowActive(form.get()));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, press);
        EXPECT_EQ(counter.Count, press * c.ClosesPerPress);
        EXPECT_EQ(form->isVisible(), c.ClosesPerPress == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TBitBtnClose, testing::ValuesIn(closeCases), CaseName());

struct KeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Presses;
};

// clang-format off
const KeyCase keyCases[] = {
    // name      key              modifiers               presses
    {"Return",   Qt::Key_Return,  Qt::NoModifier,         true},
    {"Enter",    Qt::Key_Enter,   Qt::KeypadModifier,     true},
    {"Space",    Qt::Key_Space,   Qt::NoModifier,         true},
    {"Escape",   Qt::Key_Escape,  Qt::NoModifier,         false},
};
// clang-format on

class TBitBtnKey : public testing::TestWithParam<KeyCase> { };

TEST_P(TBitBtnKey, PressesTheFocusedCloseButtonOrNot)
{
    const KeyCase& c = GetParam();
    auto form = NewForm({200, 60});
    auto* button = new TBitBtn(form.get(), {10, 10, 75, 25}, {.Caption = "Close", .Kind = TBitBtnKind::bkClose});
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    CloseCounter counter;
    form->installEventFilter(&counter);
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    ASSERT_TRUE(button->hasFocus());

    QTest::keyClick(button, c.Key, c.Modifiers);
    EXPECT_EQ(clicks, c.Presses ? 1 : 0);
    EXPECT_EQ(counter.Count, c.Presses ? 1 : 0);
    EXPECT_EQ(form->isVisible(), !c.Presses);
}

INSTANTIATE_TEST_SUITE_P(Keys, TBitBtnKey, testing::ValuesIn(keyCases), CaseName());

} // namespace
