// The legacy names that X11 window managers, taskbars, pagers and minimised icons read.
#pragma once

class QString;
class QWindow;

// Sets WM_ICON_NAME, which Qt (6.4 and 6.8) leaves unset, on an X11 window; does nothing on
// any other platform. Qt itself sets _NET_WM_ICON_NAME (QWidget::setWindowIconText).
void SetX11IconName(QWindow* window, const QString& name);

// From now on writes every X11 window's WM_NAME over the one Qt writes as it shows the window or
// changes its title: Qt 6.4 hands Xlib the title in UTF-8 as if it were the locale's multibyte
// text, mojibake in a GBK or GB18030 locale and in the C locale (Qt 6.8 writes it right).
// _NET_WM_NAME is Qt's, and right.
void KeepX11WindowNames();
