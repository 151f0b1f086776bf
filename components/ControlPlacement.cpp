// Bounds and tab order of a control.
#include "components/ControlPlacement.h"

#include <QVariant>

namespace {
// Layout values are kept on the widgets as dynamic properties: the text height on the window,
// where ScaledInWindow finds it, and the tab order on the control.
constexpr const char* TabOrderProperty = "tavruneTabOrder";
constexpr const char* TextHeightProperty = "tavruneLayoutTextHeight";
} // namespace

void PlaceControl(QWidget* control, TBounds bounds)
{
    control->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

int ScaleLength(int value, int measuredTextHeight)
{
    // Widened first, so the product cannot overflow int.
    const long long product = static_cast<long long>(value) * measuredTextHeight;
    const long long half = DesignTextHeight / 2;
    // Division truncates toward zero, so half takes the product's sign: 6 at height 15 gives (90 +
    // 6) / 12 = 8, and -6 gives -8.
    const long long scaled = product >= 0 ? (product + half) / DesignTextHeight : (product - half) / DesignTextHeight;
    return static_cast<int>(scaled);
}

void SetLayoutTextHeight(QWidget* window, int measuredTextHeight)
{
    window->setProperty(TextHeightProperty, measuredTextHeight);
}

int ScaledInWindow(const QWidget* control, int value)
{
    const QVariant measured = control->window()->property(TextHeightProperty);
    // Without a recorded height the length stays as drawn.
    return measured.isValid() ? ScaleLength(value, measured.toInt()) : value;
}

void SetTabOrder(QWidget* control, int order)
{
    control->setProperty(TabOrderProperty, order);
}

int TabOrder(const QWidget* control)
{
    const QVariant order = control->property(TabOrderProperty);
    return order.isValid() ? order.toInt() : -1;
}
