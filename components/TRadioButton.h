// A radio button; the radio buttons of one parent form one group.
#pragma once

#include <QRadioButton>

#include <string>
#include <utility>
#include <vector>

#include "components/ControlPlacement.h"

// Owns the group rules: checking one unchecks its siblings, a click or an
// arrow key checks, and only the checked button is a tab stop, so with
// none checked Tab passes the group by. The program may uncheck all. Enter
// is never its own: it goes on to the parents (the form presses its default
// button), whatever keys the desktop's theme gives buttons.
class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    struct Settings {
        std::string Caption;
        int TabOrder = -1;
    };

    TRadioButton(QWidget* parent, TBounds bounds, Settings settings);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    // Checks and focuses the next (step > 0) or previous button of the group
    // under parent, wrapping around; with none checked, the first or the last.
    static void StepGroup(QWidget* parent, int step);
    // Its place (from 1) among the shown buttons of its group, and their number; {0, 0} when hidden.
    static std::pair<int, int> PositionInGroup(const TRadioButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    // The whole box answers a click, not only the circle and the text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    static std::vector<TRadioButton*> Group(QWidget* parent);
    void OnToggled(bool checked);

    std::string caption_;
};
