// Window border, placement, scaling, tab chain and first focus.
#include "components/TForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "components/ControlPlacement.h"
#include "components/TAccessible.h"
#include "components/TBitBtn.h"
#include "components/TextCodec.h"
#include "components/X11IconName.h"

namespace {

constexpr int DesignTextHeight = 12;

std::vector<QWidget*> ChildControls(const QWidget* parent)
{
    std::vector<QWidget*> children;
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            children.push_back(widget);
    }
    return children;
}

void AppendTabChain(const QWidget* parent, std::vector<QWidget*>& chain)
{
    std::vector<QWidget*> children = ChildControls(parent);
    // Controls without an order keep their creation order, after the ordered ones.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        const int orderA = TabOrder(a) < 0 ? INT_MAX : TabOrder(a);
        const int orderB = TabOrder(b) < 0 ? INT_MAX : TabOrder(b);
        return orderA < orderB;
    });
    for (QWidget* child : children) {
        if (child->focusPolicy() != Qt::NoFocus)
            chain.push_back(child);
        AppendTabChain(child, chain);
    }
}

void ScaleChildren(QWidget* parent, int measured)
{
    for (QWidget* child : ChildControls(parent)) {
        const QRect r = child->geometry();
        child->setGeometry(TForm::ScaleValue(r.x(), measured), TForm::ScaleValue(r.y(), measured),
            TForm::ScaleValue(r.width(), measured), TForm::ScaleValue(r.height(), measured));
        ScaleChildren(child, measured);
    }
}

// A plain widget window reads as a filler to screen readers; a form is a frame, announced by its caption.
QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    auto* form = qobject_cast<TForm*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

// Draws a control through a 32-bit picture. The toolkit smears one-bit glyphs (the
// small Song faces' embedded bitmaps) straight onto a 16-bit surface, but copies a
// deep picture onto it correctly.
class PaintedDeep : public QGraphicsEffect {
protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(offset, picture);
    }
};

} // namespace

TForm::TForm()
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setBackgroundRole(PaletteRole(color_));
    QWidget::setFont(font_.ToQFont());
    [[maybe_unused]] static const bool accessibleAsFrame = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
}

TForm::~TForm()
{
    if (OnKeyDown)
        qApp->removeEventFilter(this);
}

void TForm::SetClientSize(int width, int height)
{
    clientSize_ = QSize(width, height);
    setFixedSize(clientSize_);
}

void TForm::SetCaption(std::string_view caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    setWindowTitle(DecodeText(caption_));
    // Qt does not tell screen readers of a new title, and the step caption is how they hear the step.
    TAccessible::NameChanged(this);
}

void TForm::SetTaskbarCaption(std::string_view caption)
{
    if (caption == taskbarCaption_)
        return;
    taskbarCaption_ = caption;
    setWindowIconText(DecodeText(taskbarCaption_));
    if (testAttribute(Qt::WA_WState_Created))
        SetX11IconName(windowHandle(), windowIconText());
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    QWidget::setFont(font_.ToQFont());
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    setBackgroundRole(PaletteRole(color_));
}

void TForm::Close()
{
    close();
}

int TForm::ScaleValue(int value, int measuredTextHeight)
{
    // Rounds half away from zero, as integer layouts expect.
    const long long product = static_cast<long long>(value) * measuredTextHeight;
    const long long half = DesignTextHeight / 2;
    const long long scaled = product >= 0 ? (product + half) / DesignTextHeight : (product - half) / DesignTextHeight;
    return static_cast<int>(scaled);
}

void TForm::Create()
{
    ScaleToFont();
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 24) {
        for (QWidget* control : ChildControls(this))
            control->setGraphicsEffect(new PaintedDeep);
    }
    std::vector<QWidget*> chain;
    AppendTabChain(this, chain);
    BuildTabChain(chain);
    if (OnCreate)
        OnCreate();
    if (OnKeyDown)
        qApp->installEventFilter(this);
    FocusFirstTabStop(chain);
}

void TForm::ScaleToFont()
{
    // Logical pixels already follow the screen's dots per inch; what is left
    // is a font whose text height differs from the one the layout was drawn for.
    const int measured = QFontMetrics(QWidget::font()).height();
    measuredTextHeight_ = measured;
    if (measured == DesignTextHeight)
        return;
    ScaleChildren(this, measured);
    SetClientSize(ScaleValue(clientSize_.width(), measured), ScaleValue(clientSize_.height(), measured));
}

void TForm::BuildTabChain(const std::vector<QWidget*>& chain)
{
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm::FocusFirstTabStop(const std::vector<QWidget*>& chain)
{
    // Checked now, after OnCreate has set which controls are enabled and shown.
    for (QWidget* control : chain) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(this)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QPoint TForm::CentredFramePosition() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pos();
    // The frame is what is centred; before the window manager has framed the
    // window its frame is the client area, so this runs again once it has.
    // Measured around the fixed client size: a window on its way back from
    // maximised may still have the larger size.
    const QRect area = screen->availableGeometry();
    const QSize frame = clientSize_ + (frameGeometry().size() - size());
    // A frame larger than the screen keeps its title bar and left edge on it, so that
    // the user can still take hold of the window and move it.
    return {area.x() + std::max(0, (area.width() - frame.width()) / 2),
        area.y() + std::max(0, (area.height() - frame.height()) / 2)};
}

void TForm::CentreOnScreen()
{
    placedAt_ = CentredFramePosition();
    // Through the frame position, so that the window keeps north-west gravity for later moves.
    if (QWindow* window = windowHandle())
        window->setFramePosition(placedAt_);
    else
        move(placedAt_);
}

void TForm::ShowFirst(TWindowShowState state)
{
    CentreOnScreen();
    switch (state) {
    case TWindowShowState::Normal:
        show();
        break;
    case TWindowShowState::Maximized:
        // Only a launch may maximise: the user still cannot resize.
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        setMinimumSize(clientSize_);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showMaximized();
        break;
    case TWindowShowState::MinimizedNoActivate:
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        showMinimized();
        // A Wayland compositor ignores a request to minimise a window that it has not shown yet.
        minimiseOnceShown_ = QGuiApplication::platformName() == u"wayland";
        break;
    }
}

bool TForm::event(QEvent* event)
{
    // The native window exists from here on, before it is first mapped.
    if (event->type() == QEvent::WinIdChange && !taskbarCaption_.empty())
        SetX11IconName(windowHandle(), windowIconText());
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void TForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // By the time the restored window paints, the window manager has framed it in its normal size.
    if (centreWhenPainted_ && windowState() == Qt::WindowNoState) {
        centreWhenPainted_ = false;
        QMetaObject::invokeMethod(
            this, [this] { CentreOnScreen(); }, Qt::QueuedConnection);
    }
    // Where the toolkit draws the title bar itself (Wayland), turning it on or
    // off gives the window a new, empty buffer in which only this form is
    // repainted; its controls must be painted into it too.
    if (const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins(); frame != frameMargins_) {
        frameMargins_ = frame;
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (QWidget* control : findChildren<QWidget*>())
                    control->update();
            },
            Qt::QueuedConnection);
    }
    if (painted_)
        return;
    painted_ = true;
    if (minimiseOnceShown_) {
        // Queued, so that the first frame is committed, and so shown, before the request.
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() | Qt::WindowMinimized); }, Qt::QueuedConnection);
    }
    if (windowState() == Qt::WindowNoState && frameGeometry().size() != size()) {
        // Unless someone has moved the window since it was placed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pos() == placedAt_)
                    CentreOnScreen();
            },
            Qt::QueuedConnection);
    }
    if (OnFirstFrame) {
        // Queued, so that it runs once the controls are painted and the frame is flushed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (OnFirstFrame)
                    OnFirstFrame();
            },
            Qt::QueuedConnection);
    }
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // A window opened maximised goes back to its fixed size once restored, and
    // to the centre: the window manager never saw it placed in its normal size.
    if (!isMaximized() && maximumSize() != clientSize_) {
        setFixedSize(clientSize_);
        centreWhenPainted_ = true;
    }
    // Where the toolkit draws the title bar itself (Wayland), its maximise
    // button cannot be hidden; a press on it is undone.
    if (isMaximized() && maximumSize() == clientSize_)
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); }, Qt::QueuedConnection);
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Where the window was placed but its frame has changed since, as when the
    // window manager takes away the resize handle it gave a maximised window.
    if (windowState() == Qt::WindowNoState && pos() == placedAt_ && CentredFramePosition() != placedAt_)
        CentreOnScreen();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A button takes Enter itself; one that is disabled passes it here, and it must stay unanswered.
    if (!enter || qobject_cast<QPushButton*>(focusWidget())) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (auto* button = static_cast<TBitBtn*>(DefaultButton())) {
        button->click();
        // Where the press greyed the button, the focus is on it already: a hidden answer hands it there.
        if (button->isEnabled() && button->isVisible())
            button->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* TForm::DefaultButton() const
{
    for (TBitBtn* button : findChildren<TBitBtn*>()) {
        if (button->Default() && button->isEnabled() && button->isVisibleTo(this))
            return button;
    }
    return nullptr;
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && OnKeyDown) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (OnKeyDown(key->key(), key->modifiers()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
