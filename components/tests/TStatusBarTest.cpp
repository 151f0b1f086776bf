// Status bars: on the bottom edge of their parent, panel widths, sunken borders, left-aligned text, the desktop's font.
#include "components/TStatusBar.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/TForm.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BarHeight = 22;

std::vector<TStatusPanel> Panels(const std::vector<int>& widths)
{
    std::vector<TStatusPanel> panels;
    for (const int width : widths)
        panels.push_back({.Width = width, .Text = "Panel " + std::to_string(panels.size() + 1)});
    return panels;
}

QRect Expected(QSize client)
{
    return {0, client.height() - BarHeight, client.width(), BarHeight};
}

struct ResizeCase {
    const char* Name;
    QSize Client;
    QSize Resized;
};

// clang-format off
const ResizeCase resizeCases[] = {
    // name       client       resized to
    {"Wider",     {497, 273},  {600, 300}},
    {"Narrower",  {300, 120},  {200, 150}},
    {"Same",      {250, 100},  {250, 100}},
};
// clang-format on

class TStatusBarAlign : public testing::TestWithParam<ResizeCase> { };

TEST_P(TStatusBarAlign, SpansTheBottomEdgeAlsoAfterAResize)
{
    const ResizeCase& c = GetParam();
    auto form = NewForm(c.Client);
    // Placed elsewhere on purpose: alignment decides where it goes.
    auto* bar = new TStatusBar(form.get(), {5, 40, 100, BarHeight}, Panels({100, 50}));
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    EXPECT_EQ(bar->geometry(), Expected(c.Client));

    form->SetClientSize(c.Resized.width(), c.Resized.height());
    ASSERT_EQ(form->size(), c.Resized);
    EXPECT_EQ(bar->geometry(), Expected(c.Resized));
    const QLabel* last = bar->PanelLabel(1);
    EXPECT_EQ(last->geometry().right(), c.Resized.width() - 1) << "the last panel left the right edge";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TStatusBarAlign, testing::ValuesIn(resizeCases), CaseName());

struct PanelCase {
    const char* Name;
    int ClientWidth;
    std::vector<int> Widths;
};

// clang-format off
const PanelCase panelCases[] = {
    // name                client width  stored panel widths
    {"TwoPanels",          497,          {355, 50}},
    {"LastStoredTooWide",  400,          {100, 120, 999}},
    {"LastStoredNarrow",   497,          {200, 10}},
    {"OnlyOne",            300,          {60}},
};
// clang-format on

class TStatusBarPanels : public testing::TestWithParam<PanelCase> { };

TEST_P(TStatusBarPanels, KeepTheirWidthsAndTheLastReachesTheRightEdge)
{
    const PanelCase& c = GetParam();
    auto form = NewForm({c.ClientWidth, 100});
    auto* bar = new TStatusBar(form.get(), {0, 78, c.ClientWidth, BarHeight}, Panels(c.Widths));
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));

    int left = 0;
    for (std::size_t i = 0; i < c.Widths.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "panel " << i);
        const QRect r = bar->PanelLabel(i)->geometry();
        EXPECT_EQ(r.left(), left);
        if (i + 1 < c.Widths.size())
            EXPECT_EQ(r.width(), c.Widths[i]) << "the gap was taken out of the panel";
        else
            EXPECT_EQ(r.right(), bar->width() - 1);
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.bottom(), bar->height() - 1);
        EXPECT_GE(r.height(), BarHeight - 2 * TStatusBar::PanelGap);
        left += c.Widths[i] + TStatusBar::PanelGap;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TStatusBarPanels, testing::ValuesIn(panelCases), CaseName());

TEST(TStatusBarLook, EachPanelHasAOnePixelSunkenBorder)
{
    auto form = NewForm({497, 100});
    auto* bar = new TStatusBar(form.get(), {0, 78, 497, BarHeight}, Panels({200, 150, 50}));
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    const QImage shown = Grab(bar);
    const QPalette palette = bar->palette();
    const QRgb dark = palette.color(QPalette::Active, QPalette::Dark).rgb();
    const QRgb light = palette.color(QPalette::Active, QPalette::Light).rgb();
    const QRgb face = palette.color(QPalette::Active, QPalette::Button).rgb();

    for (std::size_t i = 0; i < bar->Panels().size(); ++i) {
        SCOPED_TRACE(testing::Message() << "panel " << i);
        const QRect r = bar->PanelLabel(i)->geometry();
        const QPoint middle = r.center();
        // clang-format off
        const std::pair<QPoint, QRgb> expected[] = {
            {{middle.x(),    r.top()},        dark},
            {{r.left(),      middle.y()},     dark},
            {{middle.x(),    r.bottom()},     light},
            {{r.right(),     middle.y()},     light},
            // One pixel only: inside the border is the face.
            {{middle.x(),    r.top() + 1},    face},
            {{r.left() + 1,  middle.y()},     face},
            {{middle.x(),    r.bottom() - 1}, face},
            {{r.right() - 1, middle.y()},     face},
        };
        // clang-format on
        for (const auto& [at, colour] : expected) {
            EXPECT_EQ(QColor(shown.pixel(at)).name(), QColor(colour).name()) << "at " << at.x() << ", " << at.y();
        }
    }
}

// Where the text's ink starts, counted from the panel's own left edge.
int TextIndent(TStatusBar* bar, std::size_t panel)
{
    const QImage shown = Grab(bar);
    const QRgb face = bar->palette().color(QPalette::Active, QPalette::Button).rgb();
    const QRect inside = bar->PanelLabel(panel)->geometry().adjusted(1, 1, -1, -1);
    int first = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shown.pixel(x, y) != face && (first < 0 || x < first))
                first = x;
        }
    }
    return first < 0 ? -1 : first - bar->PanelLabel(panel)->x();
}

TEST(TStatusBarLook, TextIsLeftAligned)
{
    // The same texts in panels of other widths start at the same place near their left edge.
    const std::vector<std::pair<int, int>> layouts = {{497, 355}, {497, 150}, {700, 355}, {300, 80}};
    std::vector<int> firstIndents;
    std::vector<int> lastIndents;
    for (const auto& [clientWidth, firstWidth] : layouts) {
        SCOPED_TRACE(testing::Message() << clientWidth << " wide, first panel " << firstWidth);
        auto form = NewForm({clientWidth, 100});
        auto* bar = new TStatusBar(form.get(), {0, 78, clientWidth, BarHeight},
            {{.Width = firstWidth, .Text = "Ready"}, {.Width = 50, .Text = "E-mail: a@b.test"}});
        form->Create();
        ASSERT_TRUE(ShowActive(form.get()));
        firstIndents.push_back(TextIndent(bar, 0));
        lastIndents.push_back(TextIndent(bar, 1));
        EXPECT_GT(firstIndents.back(), 0);
        EXPECT_LT(firstIndents.back(), 8);
        EXPECT_GT(lastIndents.back(), 0);
        EXPECT_LT(lastIndents.back(), 8);
    }
    for (std::size_t i = 1; i < layouts.size(); ++i) {
        EXPECT_EQ(firstIndents[i], firstIndents[0]);
        EXPECT_EQ(lastIndents[i], lastIndents[0]);
    }
}

// The panel as a plain label would draw it with `font`: the same frame, indent and alignment.
QImage PlainPanel(QLabel* panel, const QFont& font)
{
    QLabel plain(panel->text());
    plain.setFrameStyle(panel->frameStyle());
    plain.setIndent(panel->indent());
    plain.setAlignment(panel->alignment());
    plain.setFont(font);
    plain.setPalette(panel->palette());
    plain.resize(panel->size());
    return Grab(&plain);
}

// Puts the desktop's status-bar font back whatever a test did to it.
class StatusBarFontGuard {
public:
    StatusBarFontGuard()
        : saved_(QApplication::font("QStatusBar"))
    {
    }
    ~StatusBarFontGuard() { QApplication::setFont(saved_, "QStatusBar"); }
    StatusBarFontGuard(const StatusBarFontGuard&) = delete;
    StatusBarFontGuard& operator=(const StatusBarFontGuard&) = delete;

private:
    QFont saved_;
};

// What is drawn inside `area` in any colour but `face`, cut to its bounds.
QImage InkIn(const QImage& image, const QRect& area, QRgb face)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != face)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return image.copy(bounds);
}

struct SongFallbackCase {
    const char* Name;
    const char* Family; // the desktop's status-bar face
    int PixelSize;
    qreal Scale; // the screen's; the other cases are skipped (the scaled ones run under QT_SCALE_FACTOR)
    bool SongBitmaps; // whether the Song face has bitmaps at that size
    bool FromBitmaps; // whether the bar draws its Chinese from them
};

// clang-format off
const SongFallbackCase songFallbackCases[] = {
    // name                  desktop face    pixels  scale  Song bitmaps  drawn from them
    {"DejaVuSans12",         "DejaVu Sans",  12,     1,     true,         true},
    // A line a fraction of a pixel high, as Noto Sans's at the desktop's size is,
    // so that rounding it to whole pixels moves the centred text.
    {"DejaVuSans13",         "DejaVu Sans",  13,     1,     true,         true},
    {"DejaVuSans18",         "DejaVu Sans",  18,     1,     false,        false},
    // Drawn at 24 pixels of the screen, which has no bitmaps.
    {"DejaVuSans12Scaled",   "DejaVu Sans",  12,     2,     true,         false},
};
// clang-format on

class TStatusBarSongFallback : public testing::TestWithParam<SongFallbackCase> { };

TEST_P(TStatusBarSongFallback, ChineseTheDesktopFaceLacksIsDrawnInTheSongFace)
{
    const SongFallbackCase& c = GetParam();
    if (qApp->devicePixelRatio() != c.Scale)
        GTEST_SKIP() << "a screen at scale " << c.Scale << " only";
    const StatusBarFontGuard guard;
    QFont face(QString::fromLatin1(c.Family));
    face.setPixelSize(c.PixelSize);
    QApplication::setFont(face, "QStatusBar");
    const QString leading = u"欢迎使用本程序。"_s;
    // Room for the larger size too.
    auto form = NewForm({640, 100});
    auto* bar = new TStatusBar(form.get(), {0, 78, 640, BarHeight},
        {{.Width = 440, .Text = ToGb2312(leading + u"  Morvel  ★  1999年10月1日"_s)}, {.Text = "E-mail: a@b.test"}});
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    QLabel* panel = bar->PanelLabel(0);
    const QFont desktop = panel->font();
    ASSERT_EQ(QFontInfo(desktop).family(), QString::fromLatin1(c.Family));
    ASSERT_EQ(QFontInfo(desktop).pixelSize(), c.PixelSize) << "the text does not fit the panel at this size";
    ASSERT_FALSE(QFontMetrics(desktop).inFont(u'欢')) << "this desktop face has Chinese: nothing falls back";
    const QFont song = SongFont(c.PixelSize);
    ASSERT_EQ((song.styleStrategy() & QFont::NoAntialias) != 0, c.SongBitmaps)
        << "the installed Song face " << qPrintable(SongFamily()) << (c.SongBitmaps ? " has no" : " has")
        << " bitmaps at " << c.PixelSize << " px";

    const QImage shown = Grab(panel);
    EXPECT_GT(DifferingPixels(shown, PlainPanel(panel, desktop)), 0) << "the Chinese shows as the desktop face's boxes";
    if (c.FromBitmaps) {
        // The leading Chinese as the form draws its own: the same glyphs, pixel for pixel.
        const QRect contents = panel->contentsRect().adjusted(panel->indent(), 0, 0, 0);
        const QRect run(contents.topLeft(), QSize(QFontMetrics(song).horizontalAdvance(leading), contents.height()));
        const QRgb background = panel->palette().color(panel->backgroundRole()).rgb();
        const QImage ink = InkIn(shown, run, background);
        ASSERT_FALSE(ink.isNull());
        EXPECT_EQ(ink, InkIn(PlainPanel(panel, song), run, background));
    } else {
        // Exactly as the toolkit would draw it with the Song face as the desktop face's first fallback.
        QFont merged = desktop;
        merged.setStyleStrategy(QFont::PreferDefault);
        merged.setFamilies({QFontInfo(desktop).family(), SongFamily()});
        EXPECT_EQ(DifferingPixels(shown, PlainPanel(panel, merged)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, TStatusBarSongFallback, testing::ValuesIn(songFallbackCases), CaseName());

bool SameFont(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF()
        && a.bold() == b.bold();
}

TEST(TStatusBarFont, UsesTheDesktopStatusBarFontAndFollowsIt)
{
    const StatusBarFontGuard guard;
    QFont desktop(u"DejaVu Serif"_s);
    desktop.setPixelSize(17);
    QApplication::setFont(desktop, "QStatusBar");

    auto form = NewForm({497, 100});
    form->SetFont(ProgramFont(-15));
    auto* bar = new TStatusBar(form.get(), {0, 78, 497, BarHeight}, Panels({200, 50}));
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));
    ASSERT_FALSE(SameFont(form->font(), desktop));

    const auto expectFont = [bar](const QFont& expected) {
        EXPECT_TRUE(SameFont(bar->font(), expected)) << qPrintable(bar->font().toString());
        for (std::size_t i = 0; i < bar->Panels().size(); ++i)
            EXPECT_TRUE(SameFont(bar->PanelLabel(i)->font(), expected)) << "panel " << i;
    };
    expectFont(desktop);

    // The desktop changes it while the program runs, and back.
    QFont changed(u"DejaVu Sans Mono"_s);
    changed.setPixelSize(9);
    changed.setBold(true);
    for (const QFont& next : {changed, desktop}) {
        SCOPED_TRACE(qPrintable(next.toString()));
        QApplication::setFont(next, "QStatusBar");
        expectFont(next);
    }
}

bool TextsFit(const TStatusBar* bar, const QFont& font)
{
    const QFontMetrics metrics(font);
    for (std::size_t i = 0; i < bar->Panels().size(); ++i) {
        const QLabel* label = bar->PanelLabel(i);
        if (metrics.horizontalAdvance(label->text()) > label->contentsRect().width() - label->indent())
            return false;
    }
    return true;
}

struct FitCase {
    const char* Name;
    int FormFontHeight; // sets the layout's scale
    int DesktopPixels; // the desktop's status-bar font
    bool DrawnSmaller;
};

// clang-format off
const FitCase fitCases[] = {
    // name                       form font  desktop font  drawn smaller
    {"ClassicFontFits",           -12,       12,           false},
    {"LargerFontDrawnSmaller",    -12,       20,           true},
    {"LargerLayoutMakesRoom",     -24,       20,           false},
};
// clang-format on

class TStatusBarFit : public testing::TestWithParam<FitCase> { };

// A cut e-mail address reads as another address.
TEST_P(TStatusBarFit, DesktopFontThatWouldCutATextIsDrawnAtTheLargestSizeThatShowsEveryText)
{
    const FitCase& c = GetParam();
    const StatusBarFontGuard guard;
    QFont desktop(u"DejaVu Sans"_s);
    desktop.setPixelSize(c.DesktopPixels);
    QApplication::setFont(desktop, "QStatusBar");

    auto form = NewForm({497, 100}, c.FormFontHeight);
    auto* bar = new TStatusBar(form.get(), {0, 78, 497, BarHeight},
        {{.Width = 355, .Text = "Welcome; please tell us what you think.  1999"},
            {.Width = 50, .Text = "E-mail: morvel@x.test"}});
    form->Create();
    ASSERT_TRUE(ShowActive(form.get()));

    EXPECT_TRUE(TextsFit(bar, bar->font())) << qPrintable(bar->font().toString());
    EXPECT_EQ(QFontInfo(bar->font()).family(), desktop.family());
    for (std::size_t i = 0; i < bar->Panels().size(); ++i)
        EXPECT_TRUE(SameFont(bar->PanelLabel(i)->font(), bar->font())) << "panel " << i;
    if (c.DrawnSmaller) {
        EXPECT_LT(bar->font().pixelSize(), c.DesktopPixels);
        QFont larger = bar->font();
        larger.setPixelSize(larger.pixelSize() + 1);
        EXPECT_FALSE(TextsFit(bar, larger)) << "a larger size would still have shown every text";
    } else {
        EXPECT_TRUE(SameFont(bar->font(), desktop)) << qPrintable(bar->font().toString());
    }

    // It keeps following the desktop: a classic size again is drawn as it is.
    QFont classic(u"DejaVu Sans"_s);
    classic.setPixelSize(11);
    QApplication::setFont(classic, "QStatusBar");
    EXPECT_TRUE(SameFont(bar->font(), classic)) << qPrintable(bar->font().toString());
}

INSTANTIATE_TEST_SUITE_P(Desktops, TStatusBarFit, testing::ValuesIn(fitCases), CaseName());

} // namespace
