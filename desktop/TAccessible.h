// What screen readers are told beyond the toolkit's own tree: descriptions drawn from other controls, and change
// events.
#pragma once

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QString>

#include <vector>

class QWidget;

// Owns two things the toolkit does not do right for a screen reader. A
// control can be described by others (its description is their shown texts,
// kept in step as they change), and a change of a name or a description is
// told with the new text: Qt's AT-SPI bridge sends the object's path where
// the new text belongs, which Orca cannot speak. It knows nothing of what
// the texts mean.
namespace TAccessible {

// control's description becomes the texts of describers, in this order: the
// texts (a label's or a caption's) that the latest change to a new text
// changed, and a check button's caption while it is checked; hidden controls
// give nothing. A text that stays as it was is thus not said again on every
// change. Each change reaches a screen reader once, after the event that
// caused it, as one description change of control. The description itself is
// shortened, not only the event: AT-SPI clients keep the event's text as the
// description, so a later reading (Orca's where-am-I) gets exactly what was told,
// all of it current.
void SetDescribedBy(QWidget* control, std::vector<QWidget*> describers);
QString Description(const QWidget* control);

// Called by the components whenever what a describer shows may have changed.
void DescriberChanged(QWidget* describer);

// Tells screen readers that widget's accessible name is now what it reads.
void NameChanged(QWidget* widget);

// A button as screen readers see it: named by its caption, described as
// SetDescribedBy says, with one action that presses it after the reply, so
// that a modal box the press opens keeps no screen reader waiting.
class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role, QString action);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

protected:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

private:
    QString action_;
};

} // namespace TAccessible
