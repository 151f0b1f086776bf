// The picture: a frosty riverside with the slogan 朋友遍天下 in red brush strokes down its left side.
#include "tools/assetgen/Picture.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Our own generator, so that the frost comes out the same on every machine.
class XorShift {
public:
    // The seed must not be zero: shifts and XOR would keep a zero state at zero for good.
    explicit XorShift(std::uint32_t seed)
        : state_(seed)
    {
    }

    // Each call moves the one shared state on, so adding, removing or reordering a draw changes
    // all the random shapes drawn after it.
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Dividing by 2 to the power of 32 gives a fraction from 0 up to but not including 1, which is
    // then stretched over the range. Takes one number from the sequence.
    double Uniform(double low, double high) { return low + (high - low) * (Next() / 4294967296.0); }
    // Gives 0 to bound - 1; the bound must be positive, as zero would divide by zero.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint32_t>(bound)); }

private:
    std::uint32_t state_;
};

struct GridPoint {
    double X;
    double Y;
};

// One brush stroke of a character on a 16 × 16 grid, y downwards.
struct Stroke {
    int Character; // 0 to 4, top to bottom
    // How many of Points are in use. The remaining ones are zero-filled and would pull the stroke
    // to the grid's corner if drawn.
    int Count;
    std::array<GridPoint, 4> Points;
};

// clang-format off
constexpr std::array SloganStrokes = std::to_array<Stroke>({
    // 朋: two 月 side by side
    { 0, 3, {{ { 2.0,  1.0}, { 2.0, 11.0}, { 0.8, 15.0} }} },
    { 0, 3, {{ { 2.0,  1.0}, { 6.8,  1.0}, { 6.8, 15.0} }} },
    { 0, 2, {{ { 6.8, 15.0}, { 5.6, 14.0} }} },
    { 0, 2, {{ { 2.0,  5.5}, { 6.8,  5.5} }} },
    { 0, 2, {{ { 2.0,  9.5}, { 6.8,  9.5} }} },
    { 0, 3, {{ { 9.6,  1.0}, { 9.6, 11.0}, { 8.4, 15.0} }} },
    { 0, 3, {{ { 9.6,  1.0}, {14.8,  1.0}, {14.8, 15.0} }} },
    { 0, 2, {{ {14.8, 15.0}, {13.4, 14.0} }} },
    { 0, 2, {{ { 9.6,  5.5}, {14.8,  5.5} }} },
    { 0, 2, {{ { 9.6,  9.5}, {14.8,  9.5} }} },
    // 友
    { 1, 2, {{ { 1.0,  4.5}, {15.0,  4.5} }} },
    { 1, 3, {{ { 7.0,  0.5}, { 6.0,  7.0}, { 1.0, 15.0} }} },
    { 1, 3, {{ { 6.0,  8.5}, {12.5,  8.5}, { 5.5, 15.0} }} },
    { 1, 2, {{ { 7.5, 10.5}, {15.0, 15.0} }} },
    // 遍: 辶 wrapping 扁
    { 2, 2, {{ { 1.5,  1.5}, { 3.0,  3.0} }} },
    { 2, 3, {{ { 0.5,  6.0}, { 3.5,  6.0}, { 3.0, 11.5} }} },
    { 2, 3, {{ { 3.0, 11.5}, { 5.5, 14.5}, {15.5, 15.0} }} },
    { 2, 2, {{ {10.0,  0.2}, {11.0,  1.2} }} },
    { 2, 3, {{ { 6.5,  2.3}, {14.5,  2.3}, {14.5,  5.2} }} },
    { 2, 2, {{ { 6.5,  5.2}, {14.5,  5.2} }} },
    { 2, 3, {{ { 6.5,  2.3}, { 6.5,  7.5}, { 5.5, 12.5} }} },
    { 2, 3, {{ { 7.8,  8.0}, {15.0,  8.0}, {15.0, 12.8} }} },
    { 2, 2, {{ { 7.8,  8.0}, { 7.8, 12.8} }} },
    { 2, 2, {{ { 7.8, 10.4}, {15.0, 10.4} }} },
    { 2, 2, {{ {10.2,  8.0}, {10.2, 12.8} }} },
    { 2, 2, {{ {12.6,  8.0}, {12.6, 12.8} }} },
    // 天
    { 3, 2, {{ { 3.0,  2.5}, {13.0,  2.5} }} },
    { 3, 2, {{ { 1.0,  7.5}, {15.0,  7.5} }} },
    { 3, 3, {{ { 8.0,  2.5}, { 7.5,  8.5}, { 1.5, 15.0} }} },
    { 3, 2, {{ { 8.5,  8.5}, {15.0, 15.0} }} },
    // 下
    { 4, 2, {{ { 1.0,  2.0}, {15.0,  2.0} }} },
    { 4, 2, {{ { 7.5,  2.0}, { 7.5, 15.5} }} },
    { 4, 2, {{ { 9.0,  6.0}, {12.0,  9.0} }} },
});
// clang-format on

constexpr double GlyphLeft = 5.0;
// Characters are stacked by GlyphPitch, 1.5 more than their size, which leaves a narrow gap: the
// fifth starts at 8 + 4 × 29.5 = 126 and its grid ends at 154.
constexpr double GlyphTop = 8.0;
constexpr double GlyphSize = 28.0;
constexpr double GlyphPitch = 29.5;
// Horizon and Shore are heights in the picture, y downwards, that the layers share to meet one
// another.
constexpr double Horizon = 92.0;
constexpr double Shore = 202.0;

void DrawSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, Horizon);
    sky.setColorAt(0.0, QColor(170, 186, 204));
    sky.setColorAt(1.0, QColor(228, 231, 236));
    // Reaches one pixel below the horizon, so the sky overlaps the layers painted after it.
    painter.fillRect(QRectF(0, 0, PictureWidth, Horizon + 1), sky);
}

void DrawWater(QPainter& painter, XorShift& random)
{
    QLinearGradient water(0, Horizon, 0, Shore);
    water.setColorAt(0.0, QColor(150, 164, 180));
    water.setColorAt(0.25, QColor(118, 136, 156));
    water.setColorAt(1.0, QColor(78, 96, 118));
    painter.fillRect(QRectF(0, Horizon, PictureWidth, Shore - Horizon + 2), water);
    // Glints on the ripples, denser and shorter towards the far bank.
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 70; ++i) {
        // Depth 0 is the far bank and 1 the near shore. Squaring it crowds the glints towards the
        // horizon: depth 0.5 lands at 96 + 0.25 × 102 = 121.5, not halfway down. Length and pen
        // width grow with depth as well.
        const double depth = random.Uniform(0.0, 1.0);
        const double y = Horizon + 4 + depth * depth * (Shore - Horizon - 8);
        const double x = random.Uniform(-10, PictureWidth);
        const double length = 3 + depth * random.Uniform(6, 22);
        painter.setPen(QPen(QColor(214, 224, 232, 70 + random.Below(110)), 0.6 + depth * 0.6));
        painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
}

// Distant frosted woods along the far bank, with a dark line where they meet the water.
void DrawFarBank(QPainter& painter, XorShift& random)
{
    QPainterPath woods;
    woods.moveTo(0, Horizon + 1);
    for (int x = 0; x <= PictureWidth; x += 2) {
        // The tree tops lie 3 to 9 pixels above the horizon, and 3 more where x is over 70, so the
        // woods stand higher on the right.
        woods.lineTo(x, Horizon - 3 - random.Uniform(0, 6) - (x > 70 ? 3 : 0));
    }
    woods.lineTo(PictureWidth, Horizon + 1);
    woods.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(206, 212, 220));
    painter.drawPath(woods);
    painter.setBrush(QColor(120, 132, 146));
    // The line spans y 91 to 92.5, but the water is painted afterwards from 92 down and covers its
    // lower part.
    painter.drawRect(QRectF(0, Horizon - 1, PictureWidth, 1.5));
}

void DrawNearBank(QPainter& painter, XorShift& random)
{
    QPainterPath bank;
    // The outline runs from the bottom left corner up the left edge, along the uneven ridge and
    // down to the bottom right, so the closed path can be filled.
    bank.moveTo(0, PictureHeight);
    bank.lineTo(0, Shore + 6);
    for (int x = 0; x <= PictureWidth; x += 6) {
        // The term x * 0.06 raises the bank to the right, by 6 pixels at x = 100; the random part
        // roughens the edge by up to 5.
        bank.lineTo(x, Shore - 2 + random.Uniform(0, 5) - x * 0.06);
    }
    bank.lineTo(PictureWidth, PictureHeight);
    bank.closeSubpath();
    painter.setPen(Qt::NoPen);
    QLinearGradient snow(0, Shore - 8, 0, PictureHeight);
    snow.setColorAt(0.0, QColor(236, 240, 244));
    snow.setColorAt(1.0, QColor(200, 210, 222));
    painter.setBrush(snow);
    painter.drawPath(bank);
    // Short, nearly level streaks give the snow some texture; they start at least 6 pixels below
    // Shore.
    for (int i = 0; i < 40; ++i) {
        const double x = random.Uniform(0, PictureWidth);
        const double y = random.Uniform(Shore + 6, PictureHeight);
        painter.setPen(QPen(QColor(176, 188, 204, 120), 0.8));
        painter.drawLine(QPointF(x, y), QPointF(x + random.Uniform(3, 9), y + random.Uniform(-0.5, 0.5)));
    }
}

// Angles are in radians, counter-clockwise from the right. The sine is negated because y grows
// downwards: from (96, 224), an angle of pi / 2 and a length of 86 lead up to (96, 138).
QPointF Towards(QPointF from, double angle, double length)
{
    return from + QPointF(std::cos(angle) * length, -std::sin(angle) * length);
}

// Rime: a cloud of white dots around a twig tip and a few fine strands hanging from it.
void DrawRime(QPainter& painter, XorShift& random, QPointF tip)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const QPointF at = tip + QPointF(random.Uniform(-2.5, 2.5), random.Uniform(-2.5, 2.5));
        const double radius = random.Uniform(0.4, 1.1);
        painter.setBrush(QColor(250, 252, 255, 120 + random.Below(110)));
        painter.drawEllipse(at, radius, radius);
    }
    painter.setBrush(Qt::NoBrush);
    // Whole-number division turns the draws 0, 1 and 2 into 0 and 3 into 1, so about one tip in
    // four gets a single strand and the others none.
    for (int i = random.Below(4) / 3; i > 0; --i) {
        const double drop = random.Uniform(4, 10);
        const double sway = random.Uniform(-3, 3);
        QPainterPath strand(tip);
        // The curve swings out by the full sway, then ends at half of it, so the strand bends as
        // it hangs.
        strand.quadTo(tip + QPointF(sway, drop * 0.4), tip + QPointF(sway * 0.5, drop));
        painter.setPen(QPen(QColor(244, 248, 252, 150), 0.7));
        painter.drawPath(strand);
    }
}

// Draws one segment, then calls itself for the 2 or 3 branches growing from it, with depth falling
// by one until 0 ends in rime. A trunk of depth 7 thus has between 128 and 2187 tips, so one more
// level at least doubles the work. The pen and brush stay changed on return, which is why each
// drawing step sets its own.
void DrawBranch(QPainter& painter, XorShift& random, QPointF from, double angle, double length, double width, int depth,
    bool isTrunk)
{
    const QPointF to = Towards(from, angle, length);
    // Thick wood shows dark under its frost; thin twigs are frost all through.
    const QColor wood = depth > 4 ? QColor(72, 74, 82) : QColor(236, 240, 246, 210);
    painter.setPen(QPen(wood, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    if (depth > 4) {
        // The frost is a second, thinner line shifted left by a quarter of the width, so the dark
        // wood still shows beside it.
        painter.setPen(QPen(QColor(246, 248, 252, 200), width * 0.45, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from + QPointF(-width * 0.25, 0), to + QPointF(-width * 0.25, 0));
    }
    if (depth == 0) {
        DrawRime(painter, random, to);
        return;
    }
    const int children = 2 + random.Below(2);
    const int firstSide = random.Below(2); // else every fork would open to the same side first
    for (int i = 0; i < children; ++i) {
        // The trunk stays bare up to its upper third, so the water shows between the trees.
        const double along = i == 0 ? 1.0 : random.Uniform(isTrunk ? 0.7 : 0.45, 0.95);
        const QPointF start = from + (to - from) * along;
        // The first child keeps nearly the same direction. The others turn by 0.35 to 0.8 radians
        // to alternating sides: with firstSide 0, child 1 turns left (positive) and child 2 right;
        // with firstSide 1 it is the reverse.
        const double turn
            = i == 0 ? random.Uniform(-0.25, 0.25) : random.Uniform(0.35, 0.8) * ((i + firstSide) % 2 ? 1 : -1);
        // Width shrinks by a fixed 0.68, so a trunk of 4.5 has branches of 3.06 and then about
        // 2.08, while length shrinks by a random factor.
        DrawBranch(
            painter, random, start, angle + turn, length * random.Uniform(0.6, 0.72), width * 0.68, depth - 1, false);
    }
}

struct Tree {
    double X;
    double BaseY;
    double Lean; // radians from upright, positive to the left
    double TrunkLength;
    double TrunkWidth;
    // Generations of branches above the trunk. DrawBranch paints wood dark while the depth is over
    // 4, so a tree of 7 has three dark levels and one of 6 has two.
    int Depth;
};

// clang-format off
constexpr std::array<Tree, 4> Trees = {{
    //    x    base   lean  trunk  width  depth
    {   96.0, 224.0,  0.00,  86.0,   4.5,    7 },
    {   64.0, 214.0, -0.05,  62.0,   3.5,    7 },
    {  119.0, 230.0,  0.28,  48.0,   3.0,    6 },
    {   44.0, 210.0,  0.16,  36.0,   2.2,    6 },
}};
// clang-format on

void DrawTrees(QPainter& painter, XorShift& random)
{
    // The rows are painted in order, later trees over earlier ones, and draw from one random
    // sequence; moving a row changes the shape of the trees too.
    for (const Tree& tree : Trees) {
        DrawBranch(painter, random, QPointF(tree.X, tree.BaseY), std::numbers::pi / 2 + tree.Lean, tree.TrunkLength,
            tree.TrunkWidth, tree.Depth, true);
    }
}

void DrawSlogan(QPainter& painter)
{
    const double unit = GlyphSize / 16.0;
    // A brush would fill the bent strokes, since drawPath also fills open paths.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(200, 22, 26), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Stroke& stroke : SloganStrokes) {
        const double top = GlyphTop + stroke.Character * GlyphPitch;
        QPainterPath path;
        for (int i = 0; i < stroke.Count; ++i) {
            const GridPoint& point = stroke.Points[static_cast<std::size_t>(i)];
            // Grid units become pixels at 28 / 16 = 1.75 each. The point (15, 4.5) of character 1
            // lands at x = 5 + 26.25 = 31.25 and y = 37.5 + 7.875 = 45.375.
            const QPointF at(GlyphLeft + point.X * unit, top + point.Y * unit);
            if (i == 0) {
                path.moveTo(at);
            } else {
                path.lineTo(at);
            }
        }
        painter.drawPath(path);
    }
}

} // namespace

// Paints the layers from back to front, each covering part of the one before, so the order of the
// calls matters: the water must follow the far bank, and the slogan comes last to stay on top.
QImage DrawPicture()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // One generator is passed by reference through the layers, so an extra draw in the far bank
    // also alters the water, the near bank and the trees.
    XorShift random(0x7A5E1999u);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSky(painter);
    DrawFarBank(painter, random);
    DrawWater(painter, random);
    DrawNearBank(painter, random);
    DrawTrees(painter, random);
    DrawSlogan(painter);
    // Ends the painting explicitly, so that no painter is active on the image when it is returned.
    painter.end();
    return image;
}
