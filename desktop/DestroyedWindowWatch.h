// Windows that another X client destroys: the toolkit does not notice.
#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

// While installed: a destroyed main window ends the event loop with status 1 and one
// line (the process would run on with no window at all); any other destroyed window
// counts as closed (a destroyed message box would hold the application modal for ever).
class DestroyedWindowWatch : public QAbstractNativeEventFilter {
public:
    explicit DestroyedWindowWatch(const QWidget* mainWindow);
    ~DestroyedWindowWatch() override;
    DestroyedWindowWatch(const DestroyedWindowWatch&) = delete;
    DestroyedWindowWatch& operator=(const DestroyedWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    const QWidget* mainWindow_;
};
