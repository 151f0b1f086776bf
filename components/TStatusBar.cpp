// Status bar.
#include "components/TStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <memory>

#include "components/TFont.h"
#include "components/TextCodec.h"

namespace {

// A sunken panel that draws its text itself: in the bar's font where that face has the
// characters, in the form's Song face elsewhere. Every text here is GB2312, which the Song
// face covers whole, so the toolkit's search of the installed fonts for others is not needed.
class TStatusPanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    // How wide the text is drawn in the given font.
    int TextWidth(const QFont& font) const
    {
        measured_ = LayOut(font);
        measuredRatio_ = devicePixelRatioF();
        return qCeil(measured_->lineAt(0).naturalTextWidth());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        // The bar measures its texts in the font it then draws them in, so the first paint after
        // a measure draws that layout rather than shaping the text again.
        std::unique_ptr<QTextLayout> layout = std::move(measured_);
        if (!layout || layout->text() != text() || layout->font() != font() || measuredRatio_ != devicePixelRatioF())
            layout = LayOut(font());
        const QTextLine line = layout->lineAt(0);
        // Left-aligned after the indent and centred vertically, as a plain label draws it: by
        // the line's exact height, not the whole pixels QTextLine::height() rounds it up to,
        // which set a face of fractional height (Noto Sans, say) a pixel higher.
        const QRect box = contentsRect().adjusted(indent(), 0, 0, 0);
        painter.setClipRect(box);
        painter.setPen(palette().color(foregroundRole()));
        const qreal height = line.ascent() + line.descent();
        layout->draw(&painter, QPointF(box.left(), box.top() + (box.height() - height) / 2));
    }

private:
    // The text laid out on one line in the given font.
    std::unique_ptr<QTextLayout> LayOut(const QFont& font) const
    {
        auto layout = std::make_unique<QTextLayout>(text(), font);
        layout->setFormats(SongRuns(layout->text(), font));
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition({0, 0});
        layout->endLayout();
        return layout;
    }

    QList<QTextLayout::FormatRange> SongRuns(const QString& shown, const QFont& font) const
    {
        QList<QTextLayout::FormatRange> runs;
        if (SongFamily().isEmpty())
            return runs;
        const QFontMetrics own(font);
        QTextCharFormat song;
        song.setFont(SongFontFor(font));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (own.inFont(shown[i]))
                continue;
            if (!runs.isEmpty() && runs.back().start + runs.back().length == i)
                ++runs.back().length;
            else
                runs.append({static_cast<int>(i), 1, song});
        }
        return runs;
    }

    // The Song face at the bar's size, as the form draws it (SongFont), and then the form's own
    // font, engine included, unless the bar's face is bold or slanted. On a scaled screen the
    // toolkit draws outlines at the screen's size, which has no bitmaps: there, and where the face
    // has none at this size, an antialiased outline, unhinted like the bar's face.
    QFont SongFontFor(const QFont& font) const
    {
        QFont song = devicePixelRatioF() == 1 ? SongFont(QFontInfo(font).pixelSize()) : QFont();
        if (!(song.styleStrategy() & QFont::NoAntialias)) {
            song = font;
            song.setFamilies({SongFamily()});
        }
        song.setWeight(font.weight());
        song.setStyle(font.style());
        return song;
    }

    mutable std::unique_ptr<QTextLayout> measured_; // until the next paint
    mutable qreal measuredRatio_ = 1; // the screen's scale it was measured for
};

} // namespace

TStatusBar::TStatusBar(QWidget* parent, TBounds bounds, std::vector<TStatusPanel> panels)
    : QStatusBar(parent)
    , panels_(std::move(panels))
{
    setSizeGripEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    UseDesktopFont();
    for (const TStatusPanel& panel : panels_) {
        auto* label = new TStatusPanelLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(2);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(DecodeText(panel.Text));
        labels_.push_back(label);
    }
    PlaceControl(this, bounds);
    if (parent) {
        parent->installEventFilter(this);
        AlignToParent();
    }
}

void TStatusBar::UseDesktopFont()
{
    QFont font = QApplication::font("QStatusBar");
    // Every property set, so that nothing of the form's font (such as its
    // unantialiased rendering) leaks into the desktop's. Unhinted: the hinter
    // would shape every antialiased Chinese outline anew, which is most of the
    // text rendering cost at start-up, for a barely different look.
    // Chinese that the desktop's face lacks the panels draw in the Song face themselves.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    desktopFont_ = font;
    FitFont();
}

void TStatusBar::FitFont()
{
    QFont font = desktopFont_;
    // A cut text can read as a different one (an e-mail address that ends early).
    for (int size = QFontInfo(font).pixelSize() - 1; size > 0 && !TextsFit(font); --size)
        font.setPixelSize(size);
    if (font != this->font())
        setFont(font);
}

bool TStatusBar::TextsFit(const QFont& font) const
{
    for (const QLabel* label : labels_) {
        // A left-aligned label indents its text from the left of its contents.
        const int room = label->contentsRect().width() - label->indent();
        if (static_cast<const TStatusPanelLabel*>(label)->TextWidth(font) > room)
            return false;
    }
    return true;
}

bool TStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        UseDesktopFont();
    return QStatusBar::event(event);
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        AlignToParent();
    return QStatusBar::eventFilter(watched, event);
}

void TStatusBar::AlignToParent()
{
    const QWidget* owner = parentWidget();
    setGeometry(0, owner->height() - height(), owner->width(), height());
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    LayOutPanels();
}

void TStatusBar::LayOutPanels()
{
    int left = 0;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const bool last = i + 1 == labels_.size();
        // Each panel has its whole width, border included; the next starts after the gap.
        const int stated = ScaledInWindow(this, panels_[i].Width);
        const int width = last ? this->width() - left : stated;
        labels_[i]->setGeometry(left, PanelGap, std::max(0, width), height() - PanelGap);
        left += width + PanelGap;
    }
    FitFont();
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    // The bar itself is plain face; the panels draw their own sunken borders.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
