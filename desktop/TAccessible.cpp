// Descriptions drawn from other controls, and name and description changes told with their new text.
#include "desktop/TAccessible.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

struct Described {
    std::vector<QPointer<QWidget>> Describers;
    std::vector<QString> Shown; // each describer's shown text when last told
    mutable std::vector<QAccessible::Id> Ids; // each describer's accessible interface, once known
    std::vector<bool> Fresh; // which describers' texts the last change of any text changed
    QString Told; // the description a screen reader last heard or read
    bool Pending = false;
    // Since the last telling: the control took the focus (a screen reader then reads it whole), and
    // the focus came from elsewhere in the window (not with the window's activation).
    bool FocusedSinceTold = false;
    bool FocusFromWindow = false;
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
    // Nobody listens: the toolkit would drop its own event too.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!iface || !bus.isConnected()) {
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

// What a describer shows a screen reader now: its text while shown, else nothing, and whether
// it is a check button and checked. Each describer's interface is asked once per look.
struct Seen {
    QString Text;
    bool Checkable = false;
    bool Checked = false;
    bool Window = false;
};

// The toolkit keeps an object's interface until the object goes; its id finds it again without
// the look-up by object, which every step would otherwise repeat for each describer.
QAccessibleInterface* InterfaceOf(QWidget* describer, QAccessible::Id& id)
{
    if (id != 0) {
        QAccessibleInterface* known = QAccessible::accessibleInterface(id);
        if (known && known->object() == describer)
            return known;
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(describer);
    id = iface ? QAccessible::uniqueId(iface) : 0;
    return iface;
}

std::vector<Seen> Look(const Described& entry)
{
    std::vector<Seen> seen(entry.Describers.size());
    for (std::size_t i = 0; i < entry.Describers.size(); ++i) {
        QWidget* describer = entry.Describers[i];
        if (!describer)
            continue;
        seen[i].Window = describer->isWindow();
        QAccessibleInterface* iface = InterfaceOf(describer, entry.Ids[i]);
        if (!iface)
            continue;
        const QAccessible::State state = iface->state();
        seen[i].Checkable = state.checkable;
        seen[i].Checked = state.checked;
        if (describer->isVisibleTo(describer->window()))
            seen[i].Text = iface->text(QAccessible::Name);
    }
    return seen;
}

// The describers whose text belongs in the description: those that the latest
// change to a new text changed, counting changes not yet told as part of it; a
// change that only checks a button or takes a text away keeps the texts of the one before.
// A window's title belongs in it only when it changed as the control took the focus from
// elsewhere in the window: Orca 48 reads such a control whole and passes the window's own
// renaming by, and Orca 43, to which the window's renaming is then not told, reads it too.
std::vector<bool> FreshNow(const Described& entry, const std::vector<Seen>& seen)
{
    std::vector<bool> changed(entry.Describers.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!entry.Describers[i] || seen[i].Checkable || seen[i].Window)
            continue;
        if (!seen[i].Text.isEmpty() && seen[i].Text != entry.Shown[i])
            changed[i] = any = true;
    }
    std::vector<bool> fresh = any ? changed : entry.Fresh;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!entry.Describers[i] || !seen[i].Window)
            continue;
        if (!seen[i].Text.isEmpty() && seen[i].Text != entry.Shown[i])
            fresh[i] = entry.FocusFromWindow;
        else if (any)
            fresh[i] = false;
    }
    return fresh;
}

// The texts of what is seen that the description holds: a check button's while it is checked,
// any other's while fresh.
QString Compose(const std::vector<Seen>& seen, const std::vector<bool>& fresh)
{
    QStringList texts;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i].Text.isEmpty() && (seen[i].Checkable ? seen[i].Checked : bool(fresh[i])))
            texts << seen[i].Text;
    }
    return texts.join(QLatin1Char(' '));
}

// Windows whose new name is yet to be told, once the event that renamed them is over.
std::vector<QPointer<QWidget>>& RenamedWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool FlushPending = false;

// Takes what control now shows as told; tells it first if tell and it changed.
void Confirm(Described& entry, QWidget* control, bool tell, const std::vector<Seen>& seen)
{
    // Nobody listens: only which texts changed is kept, for the description a screen reader asks
    // for later; composing the description to tell is left out.
    entry.Fresh = FreshNow(entry, seen);
    const QString now = QAccessible::isActive() ? Compose(seen, entry.Fresh) : entry.Told;
    for (std::size_t i = 0; i < seen.size(); ++i)
        entry.Shown[i] = seen[i].Text;
    tell = tell && now != entry.Told;
    entry.Told = now;
    if (tell)
        Tell(control, QAccessible::DescriptionChanged, now);
}

void Sync(Described& entry, QWidget* control, const std::vector<Seen>& seen)
{
    entry.Pending = false;
    // A control that took the focus meanwhile is read whole by the screen reader; telling it again would repeat.
    Confirm(entry, control, !entry.FocusedSinceTold, seen);
    entry.FocusedSinceTold = entry.FocusFromWindow = false;
}

// A renamed window whose new name a described control carries (see FreshNow) is not told again.
bool NameCarriedByDescription(QWidget* window)
{
    for (auto& [control, entry] : Registry()) {
        if (!entry.FocusFromWindow)
            continue;
        const auto at = std::find(entry.Describers.begin(), entry.Describers.end(), window);
        if (at != entry.Describers.end()
            && FreshNow(entry, Look(entry))[static_cast<std::size_t>(at - entry.Describers.begin())])
            return true;
    }
    return false;
}

// After the event that changed anything, so that a step that changes several texts is told once,
// windows' new names first, then descriptions.
void Flush()
{
    FlushPending = false;
    std::vector<QPointer<QWidget>> windows;
    windows.swap(RenamedWindows());
    for (QWidget* window : windows) {
        if (window && QAccessible::isActive() && !NameCarriedByDescription(window)) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
            Tell(window, QAccessible::NameChanged, iface ? iface->text(QAccessible::Name) : QString());
        }
    }
    // Controls described by the same describers (the two step buttons) see them alike: one look serves all.
    const Described* looked = nullptr;
    std::vector<Seen> seen;
    for (auto& [control, entry] : Registry()) {
        if (!entry.Pending)
            continue;
        if (!looked || looked->Describers != entry.Describers) {
            seen = Look(entry);
            looked = &entry;
        }
        Sync(entry, const_cast<QWidget*>(control), seen);
    }
}

void ScheduleFlush();

void Schedule(QWidget* control)
{
    Registry()[control].Pending = true;
    ScheduleFlush();
}

class Watcher : public QObject {
public:
    static Watcher& Instance()
    {
        static Watcher watcher;
        return watcher;
    }

    void Queue()
    {
        if (FlushPending)
            return;
        FlushPending = true;
        QMetaObject::invokeMethod(this, &Flush, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (auto found = Registry().find(widget); found != Registry().end()) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                Described& entry = found->second;
                entry.FocusedSinceTold = true;
                entry.FocusFromWindow = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                    && reason != Qt::MenuBarFocusReason;
                // Told now, before the toolkit tells of the focus: Orca 48 may read a newly focused
                // control's description as the last event told it, and Orca 43 passes by a change
                // to a control that does not have its focus yet.
                Confirm(entry, widget, true, Look(entry));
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

void ScheduleFlush()
{
    Watcher::Instance().Queue();
}

} // namespace

namespace TAccessible {

void SetDescribedBy(QWidget* control, std::vector<QWidget*> describers)
{
    Described& entry = Registry()[control];
    entry.Describers.assign(describers.begin(), describers.end());
    entry.Shown.assign(describers.size(), QString());
    entry.Fresh.assign(describers.size(), false);
    entry.Ids.assign(describers.size(), 0);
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
    const Described& entry = found->second;
    const std::vector<Seen> seen = Look(entry);
    return Compose(seen, FreshNow(entry, seen));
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
    if (widget->isWindow()) {
        if (std::find(RenamedWindows().begin(), RenamedWindows().end(), widget) == RenamedWindows().end())
            RenamedWindows().emplace_back(widget);
        ScheduleFlush();
        return;
    }
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    Tell(widget, QAccessible::NameChanged, iface ? iface->text(QAccessible::Name) : QString());
}

} // namespace TAccessible
