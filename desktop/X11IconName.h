// The icon name that X11 taskbars, pagers and minimised icons show for a window.
#pragma once

class QString;
class QWindow;

// Sets WM_ICON_NAME, which Qt (6.4 and 6.8) leaves unset, on an X11 window; does nothing on
// any other platform. Qt itself sets _NET_WM_ICON_NAME (QWidget::setWindowIconText).
void SetX11IconName(QWindow* window, const QString& name);
