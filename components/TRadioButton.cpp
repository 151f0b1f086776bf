// Radio buttons and their group.
#include "components/TRadioButton.h"

#include <QAccessible>
#include <QKeyEvent>

#include <algorithm>
#include <ranges>
#include <utility>

#include "desktop/TAccessible.h"
#include "components/TextCodec.h"

namespace {

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Qt reports a radio button outside an exclusive group as a check box; ours
// form a group of their own, so screen readers are told they are radio buttons,
// and, where the toolkit has object attributes (Qt 6.8), their place among the
// shown buttons of the group ("1 of 2"). Qt has no member-of relation to tell it by.
class RadioButtonAccessible : public TAccessible::ButtonAccessible
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    , public QAccessibleAttributesInterface
#endif
{
public:
    explicit RadioButtonAccessible(TRadioButton* button)
        : ButtonAccessible(button, QAccessible::RadioButton, toggleAction())
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = ButtonAccessible::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface*>(this);
        return ButtonAccessible::interface_cast(type);
    }

    QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }

    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        const auto [position, size] = TRadioButton::PositionInGroup(static_cast<const TRadioButton*>(Button()));
        if (key != QAccessible::Attribute::Custom || position == 0)
            return {};
        // The names of ARIA and of Orca's reading of it.
        QHash<QString, QString> attributes;
        attributes.insert(QStringLiteral("posinset"), QString::number(position));
        attributes.insert(QStringLiteral("setsize"), QString::number(size));
        return QVariant::fromValue(attributes);
    }
#endif
};

QAccessibleInterface* RadioButtonAccessibleFor(const QString&, QObject* object)
{
    auto* button = qobject_cast<TRadioButton*>(object);
    return button ? new RadioButtonAccessible(button) : nullptr;
}

} // namespace

TRadioButton::TRadioButton(QWidget* parent, TBounds bounds, Settings settings)
    : QRadioButton(parent)
{
    // Before anything that makes the toolkit build and keep this control's accessible interface.
    [[maybe_unused]] static const bool accessibleAsRadio = [] {
        QAccessible::installFactory(RadioButtonAccessibleFor);
        return true;
    }();
    setAutoExclusive(false); // the group is ours, so that none checked stays possible
    setFocusPolicy(Qt::ClickFocus);
    PlaceControl(this, bounds);
    ::SetTabOrder(this, settings.TabOrder);
    SetCaption(std::move(settings.Caption));
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::OnToggled);
}

void TRadioButton::SetCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    setText(DecodeText(caption_));
    TAccessible::DescriberChanged(this);
}

void TRadioButton::SetChecked(bool checked)
{
    setChecked(checked);
}

std::vector<TRadioButton*> TRadioButton::Group(QWidget* parent)
{
    std::vector<std::pair<int, TRadioButton*>> ordered;
    for (QObject* child : parent->children()) {
        if (auto* button = qobject_cast<TRadioButton*>(child))
            ordered.emplace_back(TabOrder(button), button);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TRadioButton*> group;
    group.reserve(ordered.size());
    for (TRadioButton* button : ordered | std::views::values)
        group.push_back(button);
    return group;
}

std::pair<int, int> TRadioButton::PositionInGroup(const TRadioButton* button)
{
    QWidget* parent = button->parentWidget();
    if (!parent)
        return {0, 0};
    std::vector<TRadioButton*> group = Group(parent);
    std::erase_if(group, [parent](const TRadioButton* b) { return !b->isVisibleTo(parent); });
    const auto at = std::find(group.begin(), group.end(), button);
    if (at == group.end())
        return {0, 0};
    return {static_cast<int>(at - group.begin()) + 1, static_cast<int>(group.size())};
}

void TRadioButton::StepGroup(QWidget* parent, int step)
{
    std::vector<TRadioButton*> group = Group(parent);
    std::erase_if(group, [parent](const TRadioButton* b) { return !b->isEnabled() || !b->isVisibleTo(parent); });
    if (group.empty() || step == 0)
        return;
    const auto count = static_cast<int>(group.size());
    const auto current = std::find_if(group.begin(), group.end(), [](const TRadioButton* b) { return b->isChecked(); });
    int index = 0;
    if (current == group.end())
        index = step > 0 ? 0 : count - 1;
    else
        index = ((static_cast<int>(current - group.begin()) + step) % count + count) % count;
    TRadioButton* target = group[static_cast<std::size_t>(index)];
    target->setChecked(true);
    target->setFocus(Qt::OtherFocusReason);
}

void TRadioButton::keyPressEvent(QKeyEvent* event)
{
    // GNOME's platform theme (Qt 6.4 and later, the gtk3 one too) lists Enter among the keys that
    // press a button (QPlatformTheme::ButtonPressKeys), so the toolkit would take it as a click.
    if (IsEnter(event)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        StepGroup(parentWidget(), -1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        StepGroup(parentWidget(), +1);
        return;
    default:
        QRadioButton::keyPressEvent(event);
    }
}

void TRadioButton::keyReleaseEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        event->ignore();
        return;
    }
    QRadioButton::keyReleaseEvent(event);
}

void TRadioButton::nextCheckState()
{
    // A click or Space checks; only another button of the group unchecks.
    setChecked(true);
}

void TRadioButton::OnToggled(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    TAccessible::DescriberChanged(this);
    if (!checked || !parentWidget())
        return;
    for (TRadioButton* sibling : Group(parentWidget())) {
        if (sibling != this)
            sibling->setChecked(false);
    }
}
