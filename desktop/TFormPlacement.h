// Where a form's window sits on the screen and in which state it is first shown.
#pragma once

#include <QObject>
#include <QPoint>

class QScreen;
class QWidget;

enum class TWindowShowState { Normal, Maximized, MinimizedNoActivate };

// Centres the form's frame (not its client area) on the screen: when it is first shown, again
// once the window manager has framed it, when its frame changes in place, and when a form
// launched maximised comes back to its fixed size, which the window manager never saw placed.
// A form the user has moved stays where it is. It keeps the state too: a maximise that the
// toolkit's own title bar asks for (Wayland) is undone, a window started minimised where the
// compositor ignores that before the first frame (Wayland) is minimised after it, and another size
// that the compositor gives the fixed-size form (Wayland, Qt 6.7 and later) is undone. It reads
// the fixed client size as the form's minimum size, which stays so while a maximised launch lifts
// the maximum. When the screen's usable area changes (a lower resolution), a form it placed is
// centred again and one the user has moved is brought back whole onto the screen.
class TFormPlacement : public QObject {
public:
    // Watches `form`'s events from now on; owned by it.
    explicit TFormPlacement(QWidget* form);

    // Shows the form for the first time, centred, in the requested state.
    void ShowFirst(TWindowShowState state);
    // The form tells it when its first frame is out.
    void FirstFrameShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint CentredFramePosition() const;
    void CentreOnScreen();
    void FollowScreen(QScreen* screen);
    void KeepOnScreen();

    QWidget* form_;
    bool centreWhenPainted_ = false; // restored from a maximised launch
    bool minimiseOnceShown_ = false; // -iconic where the window must be shown before it can be minimised
    bool holdsFixedSize_ = false; // the platform itself lets the compositor resize a fixed-size window
    QPoint placedAt_; // where the frame was last centred
    QMetaObject::Connection screenChanged_;
};
