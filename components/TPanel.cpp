// Bevelled panels.
#include "components/TPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPainter>

#include "components/TColor.h"

namespace {

// A panel groups its controls; a label that names it (its buddy, inside the
// panel or beside it) gives the group its name, so that a screen reader
// entering the group says what its controls answer.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel)
        : QAccessibleWidget(panel, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QLabel* label = Label();
            return label && label->isVisibleTo(widget()->window()) ? label->text() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    // No labelled-by relation to the label, although there is one: Orca 48 keeps the text of a
    // control's label for a minute whatever the label's name changes say, so that it would name
    // the group by an earlier question; the name, told anew with the label's, is always right.

private:
    QLabel* Label() const
    {
        QObjectList near = widget()->children();
        if (widget()->parent())
            near += widget()->parent()->children();
        for (QObject* object : near) {
            auto* label = qobject_cast<QLabel*>(object);
            if (label && label->buddy() == widget())
                return label;
        }
        return nullptr;
    }
};

QAccessibleInterface* PanelAccessibleFor(const QString&, QObject* object)
{
    auto* panel = qobject_cast<TPanel*>(object);
    return panel ? new PanelAccessible(panel) : nullptr;
}

} // namespace

TPanel::TPanel(QWidget* parent, TBounds bounds, Settings settings)
    : QWidget(parent)
    , bevelOuter_(settings.BevelOuter)
    , bevelInner_(settings.BevelInner)
{
    // Before anything that makes the toolkit build and keep this control's accessible interface.
    [[maybe_unused]] static const bool accessibleAsGroup = [] {
        QAccessible::installFactory(PanelAccessibleFor);
        return true;
    }();
    setAutoFillBackground(true);
    setBackgroundRole(PaletteRole(TColor::clBtnFace));
    setFocusPolicy(Qt::NoFocus);
    PlaceControl(this, bounds);
    ::SetTabOrder(this, settings.TabOrder);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    // Lowered: shadow on top and left, highlight on bottom and right; raised the other way.
    for (const TBevelCut cut : {bevelOuter_, bevelInner_}) {
        if (cut == TBevelCut::bvNone)
            continue;
        const QColor shadow = palette().color(PaletteRole(TColor::clBtnShadow));
        const QColor highlight = palette().color(PaletteRole(TColor::clBtnHighlight));
        const QColor& topLeft = cut == TBevelCut::bvLowered ? shadow : highlight;
        const QColor& bottomRight = cut == TBevelCut::bvLowered ? highlight : shadow;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}
