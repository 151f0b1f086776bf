// Static text.
#include "components/TLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include "desktop/TAccessible.h"
#include "components/TextCodec.h"

TLabel::TLabel(QWidget* parent, TBounds bounds, Settings settings)
    : QLabel(parent)
    , autoSize_(settings.AutoSize && !settings.WordWrap)
{
    setTextFormat(Qt::PlainText); // texts are never markup
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(settings.WordWrap);
    PlaceControl(this, bounds);
    // Plain text has no mnemonic, so the buddy only tells screen readers whom the label names.
    setBuddy(settings.FocusControl);
    SetCaption(std::move(settings.Caption));
    FitToText();
}

void TLabel::SetCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    setText(DecodeText(caption_));
    FitToText();
    TAccessible::DescriberChanged(this);
    // The control it names is renamed with it; a screen reader that keeps names would say the old one.
    if (buddy())
        TAccessible::NameChanged(buddy());
}

void TLabel::FitToText()
{
    if (!autoSize_)
        return;
    // A fixed size, so that whoever resizes the box later (the form scaling its
    // layout, say) cannot make it other than its text.
    const QFontMetrics metrics(font());
    setFixedSize(metrics.horizontalAdvance(text()), metrics.height());
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToText();
}
