// Descriptions drawn from other controls, and name and description changes told with their new text.
#include "desktop/TAccessible.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

struct Described {
    std::vector<QPointer<QWidget>> Describers;
    std::vector<QString> Shown; // each describer's shown text when last told
    std::vector<bool> Fresh; // which describers' texts the last change of any text changed
    QString Told; // the description a screen reader last heard or read
    bool Pending = false;
    bool FocusedSinceTold = false;
};

std::map<const QWidget*, Described>& Registry()
{
    static std::map<const QWidget*, Described> registry;
    return registry;
}

// Sends an AT-SPI property change with the new text as its payload, from the
// connection that Qt's bridge registered under this name, so that it comes
// from the same application as the object. Without that bus, Qt's own event.
void Tell(QWidget* widget, QAccessible::Event event, const QString& text)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!iface || !QAccessible::isActive() || !bus.isConnected()) {
        QAccessibleEvent qtEvent(widget, event);
        QAccessible::updateAccessibility(&qtEvent);
        return;
    }
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    const QString property = event == QAccessible::NameChanged ? QStringLiteral("accessible-name")
                                                               : QStringLiteral("accessible-description");
    signal << property << 0 << 0 << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    bus.send(signal);
}

// What a describer shows a screen reader, from one look at its interface: its text while shown, else nothing.
struct DescriberView {
    QString Text;
    bool Checkable = false;
    bool Checked = false;
};

std::vector<DescriberView> Views(const Described& entry)
{
    std::vector<DescriberView> views(entry.Describers.size());
    for (std::size_t i = 0; i < entry.Describers.size(); ++i) {
        QWidget* describer = entry.Describers[i];
        QAccessibleInterface* iface = describer ? QAccessible::queryAccessibleInterface(describer) : nullptr;
        if (!iface)
            continue;
        const QAccessible::State state = iface->state();
        views[i].Checkable = state.checkable;
        views[i].Checked = state.checked;
        if (describer->isVisibleTo(describer->window()))
            views[i].Text = iface->text(QAccessible::Name);
    }
    return views;
}

// The describers whose text belongs in the description: those that the latest
// change to a new text changed, counting changes not yet told as part of it; a
// change that only checks a button or takes a text away keeps the texts of the one before.
std::vector<bool> FreshNow(const Described& entry, const std::vector<DescriberView>& views)
{
    std::vector<bool> changed(entry.Describers.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i].Checkable)
            continue;
        if (!views[i].Text.isEmpty() && views[i].Text != entry.Shown[i])
            changed[i] = any = true;
    }
    return any ? changed : entry.Fresh;
}

// The description from the describers' views.
QString Compose(const Described& entry, const std::vector<DescriberView>& views)
{
    const std::vector<bool> fresh = FreshNow(entry, views);
    QStringList texts;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!views[i].Text.isEmpty() && (views[i].Checkable ? views[i].Checked : bool(fresh[i])))
            texts << views[i].Text;
    }
    return texts.join(QLatin1Char(' '));
}

void Sync(QWidget* control)
{
    auto found = Registry().find(control);
    if (found == Registry().end())
        return;
    Described& entry = found->second;
    entry.Pending = false;
    // Nobody listens: only which texts changed is kept, for the description a screen reader asks for later.
    const std::vector<DescriberView> views = Views(entry);
    const bool listened = QAccessible::isActive();
    const QString now = listened ? Compose(entry, views) : QString();
    entry.Fresh = FreshNow(entry, views);
    for (std::size_t i = 0; i < views.size(); ++i)
        entry.Shown[i] = views[i].Text;
    if (!listened) {
        entry.FocusedSinceTold = false;
        return;
    }
    // A control that took the focus meanwhile is read whole by the screen reader; telling it again would repeat.
    const bool tell = now != entry.Told && !entry.FocusedSinceTold;
    entry.Told = now;
    entry.FocusedSinceTold = false;
    if (tell)
        Tell(control, QAccessible::DescriptionChanged, now);
}

// Once the event that changed the describers is over, so that a step that changes several is told once.
void Schedule(QWidget* control)
{
    Described& entry = Registry()[control];
    if (entry.Pending)
        return;
    entry.Pending = true;
    QMetaObject::invokeMethod(
        control, [control] { Sync(control); }, Qt::QueuedConnection);
}

class Watcher : public QObject {
public:
    static Watcher& Instance()
    {
        static Watcher watcher;
        return watcher;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (auto found = Registry().find(widget); found != Registry().end()) {
                found->second.FocusedSinceTold = true;
                Schedule(widget);
            }
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            TAccessible::DescriberChanged(widget);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

namespace TAccessible {

void SetDescribedBy(QWidget* control, std::vector<QWidget*> describers)
{
    Described& entry = Registry()[control];
    entry.Describers.assign(describers.begin(), describers.end());
    entry.Shown.assign(describers.size(), QString());
    entry.Fresh.assign(describers.size(), false);
    entry.Told = Description(control);
    control->installEventFilter(&Watcher::Instance());
    for (QWidget* describer : describers)
        describer->installEventFilter(&Watcher::Instance());
    QObject::connect(control, &QObject::destroyed, [control] { Registry().erase(control); });
}

QString Description(const QWidget* control)
{
    const auto found = Registry().find(control);
    if (found == Registry().end())
        return {};
    return Compose(found->second, Views(found->second));
}

void DescriberChanged(QWidget* describer)
{
    for (auto& [control, entry] : Registry()) {
        if (std::find(entry.Describers.begin(), entry.Describers.end(), describer) != entry.Describers.end())
            Schedule(const_cast<QWidget*>(control));
    }
}

ButtonAccessible::ButtonAccessible(QAbstractButton* button, QAccessible::Role role, QString action)
    : QAccessibleWidget(button, role)
    , action_(std::move(action))
{
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Button()->text();
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return Description(widget());
    return QAccessibleWidget::text(t);
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (widget()->isEnabled())
        names.prepend(action_);
    return names;
}

void ButtonAccessible::doAction(const QString& name)
{
    if (name != action_)
        QAccessibleWidget::doAction(name);
    else if (widget()->isEnabled())
        QMetaObject::invokeMethod(Button(), &QAbstractButton::click, Qt::QueuedConnection);
}

void NameChanged(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    Tell(widget, QAccessible::NameChanged, iface ? iface->text(QAccessible::Name) : QString());
}

} // namespace TAccessible
