// Glyph buttons.
#include "components/TBitBtn.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

#include <cmath>

#include "components/BitmapFile.h"
#include "desktop/HighContrast.h"
#include "desktop/TAccessible.h"
#include "components/TextCodec.h"

namespace {

const QString CloseGlyph = QStringLiteral(":/components/close.bmp");

// An image of the pixels of `mask` in one colour, moved by `offset` device pixels. By scan line:
// pixel by pixel it was a tenth of the press that greys the button.
QImage Etch(const QImage& mask, const QColor& color, int offset)
{
    QImage out(mask.width() + 1, mask.height() + 1, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // The colour as this format stores it, converted the way setPixelColor converts it.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.setPixelColor(0, 0, color);
    const QRgb stored = reinterpret_cast<const QRgb*>(one.constScanLine(0))[0];
    const QImage source = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y + offset));
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(in[x]) != 0)
                line[x + offset] = stored;
        }
    }
    return out;
}

QAccessibleInterface* BitBtnAccessibleFor(const QString&, QObject* object)
{
    auto* button = qobject_cast<TBitBtn*>(object);
    return button
        ? new TAccessible::ButtonAccessible(button, QAccessible::Button, QAccessibleActionInterface::pressAction())
        : nullptr;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent, TBounds bounds, Settings settings)
    : QPushButton(parent)
    , kind_(settings.Kind)
{
    // Before anything that makes the toolkit build and keep this control's accessible interface.
    [[maybe_unused]] static const bool accessibleWithDescription = [] {
        QAccessible::installFactory(BitBtnAccessibleFor);
        return true;
    }();
    setAutoDefault(false);
    setDefault(false);
    // Orca 48 reads the window's name when the focus arrives and passes by a renaming that it
    // receives after that, so that a press's focus coming before the release's step (a held click)
    // would lose the new step's caption; with the focus after the step, in one turn, the caption
    // travels with the focus (see mouseReleaseEvent).
    setFocusPolicy(Qt::TabFocus);
    PlaceControl(this, bounds);
    ::SetTabOrder(this, settings.TabOrder);
    setEnabled(settings.Enabled);
    SetCaption(std::move(settings.Caption));
    SetGlyph(kind_ == TBitBtnKind::bkClose && settings.Glyph.isEmpty() ? CloseGlyph : settings.Glyph);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::Clicked);
}

void TBitBtn::SetCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    setText(DecodeText(caption_));
}

void TBitBtn::SetGlyph(const QString& resource)
{
    glyph_ = QImage();
    disabledMask_ = QImage();
    if (!resource.isEmpty()) {
        const QImage source = LoadBitmap(resource);
        if (!source.isNull()) {
            const QRgb transparent = source.pixel(0, source.height() - 1);
            glyph_ = source.convertToFormat(QImage::Format_ARGB32);
            disabledMask_ = QImage(glyph_.size(), QImage::Format_ARGB32);
            disabledMask_.fill(Qt::transparent);
            for (int y = 0; y < glyph_.height(); ++y) {
                for (int x = 0; x < glyph_.width(); ++x) {
                    const QRgb pixel = source.pixel(x, y);
                    if (pixel == transparent)
                        glyph_.setPixel(x, y, qRgba(0, 0, 0, 0));
                    if ((pixel & 0xFFFFFFu) == 0 && pixel != transparent)
                        disabledMask_.setPixel(x, y, qRgba(0, 0, 0, 255));
                }
            }
        }
    }
    update();
}

void TBitBtn::Clicked()
{
    if (OnClick)
        OnClick();
    // The close kind closes its form once per press, even when the handler already did.
    if (kind_ == TBitBtnKind::bkClose && window()->isVisible())
        window()->close();
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicks = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    QPointer<TBitBtn> self(this);
    QPushButton::mouseReleaseEvent(event); // the click, and what it changes
    // After what the click changed, as after Enter on an answer; a button the click greyed takes no focus.
    if (clicks && self && isEnabled())
        setFocus(Qt::MouseFocusReason);
}

bool TBitBtn::focusNextPrevChild(bool next)
{
    // The toolkit asks this of a focused button that it has just disabled; the
    // focus stays. Tab on a disabled button is handled by its form instead.
    if (!isEnabled())
        return true;
    return QPushButton::focusNextPrevChild(next);
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // Under the glyph and the caption, so that a tinted focus frame never changes their colours.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    const qreal ratio = devicePixelRatioF();
    const QSizeF glyphSize = glyph_.isNull() ? QSizeF() : QSizeF(glyph_.size()) / ratio; // glyphs keep their pixel size
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const qreal gap = glyph_.isNull() || text().isEmpty() ? 0 : GlyphSpacing;
    const qreal contentWidth = glyphSize.width() + gap + textWidth;

    QPointF origin((width() - contentWidth) / 2.0, 0);
    if (isDown()) {
        origin += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QPointF glyphAt(std::round(origin.x() * ratio) / ratio,
        std::round((origin.y() + (height() - glyphSize.height()) / 2.0) * ratio) / ratio);
    const QRect textRect(qRound(origin.x() + glyphSize.width() + gap), qRound(origin.y()), textWidth + 1, height());
    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    if (HighContrast::Active()) {
        // The glyph's black outline in the text colour, so that it shows on a dark face too; greyed,
        // only that outline, in the greyed text colour, which the etched look's two edge colours would not give.
        const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        if (!disabledMask_.isNull()) {
            if (isEnabled()) {
                QImage glyph = glyph_;
                glyph.setDevicePixelRatio(ratio);
                painter.drawImage(glyphAt, glyph);
            }
            QImage outline = Etch(disabledMask_, ink, 0);
            outline.setDevicePixelRatio(ratio);
            painter.drawImage(glyphAt, outline);
        }
        painter.setPen(ink);
        painter.drawText(textRect, textFlags, text());
    } else if (isEnabled()) {
        if (!glyph_.isNull()) {
            if (glyph_.devicePixelRatio() != ratio)
                glyph_.setDevicePixelRatio(ratio);
            painter.drawImage(glyphAt, glyph_);
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect, textFlags, text());
    } else {
        // Etched: highlight one pixel right and down, then shadow in place.
        const QColor highlight = palette().color(QPalette::Active, QPalette::Light);
        const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
        if (!disabledMask_.isNull()) {
            QImage light = Etch(disabledMask_, highlight, 1);
            QImage dark = Etch(disabledMask_, shadow, 0);
            light.setDevicePixelRatio(ratio);
            dark.setDevicePixelRatio(ratio);
            painter.drawImage(glyphAt, light);
            painter.drawImage(glyphAt, dark);
        }
        painter.setPen(highlight);
        painter.drawText(textRect.translated(1, 1), textFlags, text());
        painter.setPen(shadow);
        painter.drawText(textRect, textFlags, text());
    }
}
