// Window border, scaling, tab chain and first focus.
#include "components/TForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <ranges>
#include <utility>
#include <vector>

#include "components/ControlPlacement.h"
#include "desktop/IndexedScreen.h"
#include "desktop/OutOfMemory.h"
#include "desktop/RunningQt.h"
#include "desktop/TAccessible.h"
#include "desktop/TFormPlacement.h"
#include "desktop/TFormRescale.h"
#include "components/TextCodec.h"
#include "desktop/X11Names.h"

namespace {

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
    // Controls without an order keep their creation order, after the ordered ones. Each order is
    // read once: it is a property looked up by name.
    std::vector<std::pair<int, QWidget*>> children;
    for (QWidget* child : ChildControls(parent)) {
        const int order = TabOrder(child);
        children.emplace_back(order < 0 ? INT_MAX : order, child);
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (QWidget* child : children | std::views::values) {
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

// Draws a control through a 32-bit picture. The toolkit (seen in Qt 6.4 and in 6.8) smears
// one-bit glyphs (the small Song faces' embedded bitmaps) straight onto a 16-bit surface, but
// copies a deep picture onto it correctly.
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

// Whether the window has a picture to paint into.
bool HasBackingImage(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && !(device->devType() == QInternal::Image && static_cast<QImage*>(device)->isNull());
}

// A message box's first Chinese text would wait for what the desktop's font lacks: the toolkit's
// fallback query to fontconfig and the Chinese face it finds, and the line heights of the faces
// its texts are laid out in, which the toolkit reads from each face's tables. Done once the first
// frame is out, while the user reads, in the fonts the box draws with; a bounding box, not a
// character's advance, because only a laid-out text asks for the heights.
// Not the image plugins that the box's PNG icon loads: the toolkit's reader loads every one
// installed, which on a desktop with many is megabytes held for a box that may never show.
void ReadyChineseFallback()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    QFontMetrics(QApplication::font("QMessageBoxLabel")).boundingRect(QString(QChar(0x4E00)));
    QFontMetrics(QApplication::font("QPushButton")).boundingRect(QCoreApplication::translate("QPlatformTheme", "OK"));
}

// Start-up frees much of what it allocated (configuration parsed, the first layout and frame),
// and the C library's allocator keeps those pages, written, inside its heap: about 80 KiB that
// the idle window would hold for nothing. Handed back once, after the first frame's follow-up work.
void ReturnFreedMemory()
{
#ifdef __GLIBC__
    static bool done = false;
    if (!std::exchange(done, true))
        malloc_trim(0);
#endif
}

} // namespace

TForm::TForm()
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    placement_ = new TFormPlacement(this);
    connect(this, &TForm::FirstFrameShown, placement_, &TFormPlacement::FirstFrameShown);
    // Queued: after everything else that waits for the first frame.
    connect(this, &TForm::FirstFrameShown, this, [] {
        QTimer::singleShot(0, &ReadyChineseFallback);
        QTimer::singleShot(0, &ReturnFreedMemory);
    });
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 keeps the window's picture in its old size after a live change of scale; 6.8 does not.
    new TFormRescale(this);
#endif
    setAutoFillBackground(true);
    setBackgroundRole(PaletteRole(TColor::clBtnFace));
    QWidget::setFont(TFont{}.ToQFont());
    [[maybe_unused]] static const bool accessibleAsFrame = [] {
        QAccessible::installFactory(FormAccessible);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.4 writes WM_NAME in the wrong encoding outside UTF-8 locales; 6.8 writes it right.
        KeepX11WindowNames();
#endif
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
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 does not tell screen readers of a new window title (Qt 6.8 does), and the step caption
    // is how they hear the step.
    TAccessible::NameChanged(this);
#endif
    TAccessible::DescriberChanged(this);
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
    QWidget::setFont(font.ToQFont());
}

void TForm::SetColor(TColor color)
{
    setBackgroundRole(PaletteRole(color));
}

void TForm::Close()
{
    close();
}

int TForm::ScaleValue(int value, int measuredTextHeight)
{
    return ScaleLength(value, measuredTextHeight);
}

void TForm::Create()
{
    ScaleToFont();
    // Shallow screens draw wrongly, or not at all, through the toolkit's own painting.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        !PaintOnIndexedScreen() && screen && screen->depth() < 24) {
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
    SetLayoutTextHeight(this, measured);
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

void TForm::ShowFirst(TWindowShowState state)
{
    placement_->ShowFirst(state);
}

bool TForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
        // The native window exists from here on, before it is first mapped.
        if (!taskbarCaption_.empty())
            SetX11IconName(windowHandle(), windowIconText());
        break;
    case QEvent::Paint:
        if (!painted_)
            FirstPaint();
        RepaintControlsIfFrameChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void TForm::FirstPaint()
{
    painted_ = true;
    // Without memory for the window's picture the toolkit leaves it blank for ever.
    if (!HasBackingImage(this) && AddressSpaceExhausted())
        OutOfMemory();
    // Queued, so that it comes once the controls are painted and the frame is flushed.
    QMetaObject::invokeMethod(this, &TForm::FirstFrameShown, Qt::QueuedConnection);
}

void TForm::RepaintControlsIfFrameChanged()
{
    // Where Qt 6.4 draws the title bar itself (Wayland), turning it on or off
    // gives the window a new, empty buffer in which only this form is
    // repainted; its controls must be painted into it too. From 6.8 on Qt
    // paints a new buffer whole.
    static const bool emptiesNewFrame = !RunningQtAtLeast(6, 8);
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!emptiesNewFrame || frame == frameMargins_)
        return;
    frameMargins_ = frame;
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (QWidget* control : findChildren<QWidget*>())
                control->update();
        },
        Qt::QueuedConnection);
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
    if (QPushButton* button = DefaultButton()) {
        button->click();
        // Where the press greyed the button, the focus is on it already: a hidden radio button hands it there.
        if (button->isEnabled() && button->isVisible())
            button->setFocus(Qt::OtherFocusReason);
    }
}

QPushButton* TForm::DefaultButton() const
{
    QPushButton* button = defaultButton_;
    return button && button->isEnabled() && button->isVisibleTo(this) ? button : nullptr;
}

bool TForm::focusNextPrevChild(bool next)
{
    // The toolkit asks this, through the control's parents, of a control hidden under the focus,
    // as when a press of the default button ends the questions and hides the answers.
    if (const QWidget* focus = focusWidget(); focus && focus != this && !focus->isVisible()) {
        if (QPushButton* button = DefaultButton()) {
            button->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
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
