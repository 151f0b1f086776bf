// Bounds and tab order of a control.
#include "components/ControlPlacement.h"

#include <QVariant>

namespace {
constexpr const char* TabOrderProperty = "tavruneTabOrder";
}

void PlaceControl(QWidget* control, TBounds bounds)
{
    control->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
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
