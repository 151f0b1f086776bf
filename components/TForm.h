// A top-level window with a fixed single border, scaled to its font, with its tab chain and first focus.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/TColor.h"
#include "components/TFont.h"
#include "desktop/TFormPlacement.h"

// The form owns the rules that concern the whole window: its border, scaling
// to the font, the tab chain, the first focus and its default button; where it
// sits on the screen is its TFormPlacement's. It knows
// nothing of what its controls mean; derived forms declare controls and
// handle their events. Enter on a control that is not a button (a checked
// radio button) presses the default button, and the focus then goes to that button
// as after a click (after, so that a screen reader hears what the press
// changed before it hears the button). A control hidden under the focus hands
// it to the default button, the command the user chose, not to the next stop.
class TForm : public QWidget {
    Q_OBJECT

public:
    TForm();
    ~TForm() override;

    void SetClientSize(int width, int height);
    QSize ClientSize() const { return clientSize_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);

    // What the taskbar, pagers and the minimised icon call the window; the
    // application gives its main form its own title.
    void SetTaskbarCaption(std::string_view caption);

    void SetFont(const TFont& font);

    void SetColor(TColor color);

    void Close();

    // The button that Enter presses from a control that is no button, while it is enabled and shown.
    void SetDefaultButton(QPushButton* button) { defaultButton_ = button; }
    // Null when there is none or it is grey or hidden.
    QPushButton* DefaultButton() const;

    // Runs before any control sees the key; returning true swallows it.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void()> OnCreate;

    // Called once by the application object after construction: scales the
    // layout to the font, builds the tab chain, runs OnCreate, sets the first focus.
    void Create();

    // Shows the form for the first time, centred, in the requested state.
    void ShowFirst(TWindowShowState state);

    // measured / 12 of the form's font, applied to every position and size.
    static int ScaleValue(int value, int measuredTextHeight);

Q_SIGNALS:
    // The window has closed; the application ends its event loop when its main form closes.
    void Closed();
    // Once, when the first frame with every control painted is out: for work that need not
    // delay it (placement, the application icon, the benchmark's mark).
    void FirstFrameShown();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ScaleToFont();
    static void BuildTabChain(const std::vector<QWidget*>& chain);
    void FocusFirstTabStop(const std::vector<QWidget*>& chain);
    // The first paint: ends the program when it has no memory to paint into, else queues FirstFrameShown.
    void FirstPaint();
    void RepaintControlsIfFrameChanged();

    QSize clientSize_;
    std::string caption_;
    std::string taskbarCaption_;
    bool painted_ = false; // the first frame has been painted
    TFormPlacement* placement_ = nullptr; // owned as a child
    QMargins frameMargins_; // the title bar and border around the client area, when last painted
    QPointer<QPushButton> defaultButton_;
};
