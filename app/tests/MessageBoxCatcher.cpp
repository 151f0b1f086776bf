// Catching modal boxes from inside their event loop.
#include "app/tests/MessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <utility>

// Records and closes modal boxes from a zero-interval timer, which keeps firing inside a box's own
// event loop. Arm clears the list and starts the timer, Poll handles the box that is active at
// that moment, and Disarm stops the timer and hands the list over.
MessageBoxCatcher::MessageBoxCatcher()
{
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
}

void MessageBoxCatcher::Arm(Dismissal dismissal)
{
    dismissal_ = dismissal;
    caught_.clear();
    timer_.start();
}

std::vector<MessageBoxCatcher::Box> MessageBoxCatcher::Disarm()
{
    timer_.stop();
    return std::exchange(caught_, {});
}

void MessageBoxCatcher::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    Box box;
    auto* messageBox = qobject_cast<QMessageBox*>(modal);
    if (messageBox) {
        box.IsMessageBox = true;
        box.Text = messageBox->text();
        box.Title = messageBox->windowTitle();
        box.Icon = messageBox->icon();
        for (QAbstractButton* button : messageBox->buttons())
            box.Buttons.push_back(messageBox->standardButton(button));
        // Null when the box has no Ok button; ClickOk then does nothing and the close below ends
        // the box.
        QAbstractButton* ok = messageBox->button(QMessageBox::Ok);
        switch (dismissal_) {
        case Dismissal::ClickOk:
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case Dismissal::PressEnter:
            QTest::keyClick(messageBox, Qt::Key_Return);
            break;
        case Dismissal::PressEscape:
            QTest::keyClick(messageBox, Qt::Key_Escape);
            break;
        }
    }
    // Must be read before the forced close, which would hide the box as well.
    box.ClosedByDismissal = !modal->isVisible();
    // Whatever it was, it must not hold the test up.
    if (modal->isVisible())
        modal->close();
    caught_.push_back(box);
}
