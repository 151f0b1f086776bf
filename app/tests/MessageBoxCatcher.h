// Notes down and dismisses every modal box that opens while it is armed.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <vector>

// A modal box runs its own event loop, so the test cannot act on it after the
// event that opened it returns; a zero timer polls from inside that loop.
class MessageBoxCatcher {
public:
    enum class Dismissal { ClickOk, PressEnter, PressEscape };

    struct Box {
        bool IsMessageBox = false;
        QString Text;
        QString Title;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        std::vector<QMessageBox::StandardButton> Buttons;
        bool ClosedByDismissal = false; // the dismissal alone closed it
    };

    MessageBoxCatcher();

    void Arm(Dismissal dismissal = Dismissal::ClickOk);
    // Stops polling and returns what was caught since Arm.
    std::vector<Box> Disarm();

private:
    void Poll();

    QTimer timer_;
    Dismissal dismissal_ = Dismissal::ClickOk;
    std::vector<Box> caught_;
};
