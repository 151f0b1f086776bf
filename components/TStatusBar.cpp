// Status bar.
#include "components/TStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>

#include "components/TFont.h"
#include "components/TextCodec.h"

TStatusBar::TStatusBar(QWidget* parent, TBounds bounds, std::vector<TStatusPanel> panels)
    : QStatusBar(parent)
    , panels_(std::move(panels))
{
    setSizeGripEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    UseDesktopFont();
    for (const TStatusPanel& panel : panels_) {
        auto* label = new QLabel(this);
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
    font.setStyleStrategy(font.styleStrategy());
    font.setHintingPreference(QFont::PreferNoHinting);
    // Chinese that the desktop's face lacks comes from the form's Song face,
    // found already, instead of a search through every installed font.
    // The family is resolved first: the desktop may name an alias such as "Sans Serif".
    if (const QString family = QFontInfo(font).family(); !SongFamily().isEmpty() && family != SongFamily())
        font.setFamilies({family, SongFamily()});
    setFont(font);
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
    const qreal ratio = devicePixelRatioF();
    int left = 0;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const bool last = i + 1 == labels_.size();
        // Panel widths are device pixels, so they do not grow with the scale.
        // Each panel has its whole width, border included; the next starts after the gap.
        const int width = last ? this->width() - left : qRound(panels_[i].Width / ratio);
        labels_[i]->setGeometry(left, PanelGap, std::max(0, width), height() - PanelGap);
        left += width + PanelGap;
    }
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    // The bar itself is plain face; the panels draw their own sunken borders.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
