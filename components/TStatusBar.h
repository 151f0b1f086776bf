// A status bar along the bottom edge of its parent, with sunken text panels.
#pragma once

#include <QStatusBar>

#include <string>
#include <vector>

#include "components/ControlPlacement.h"

class QLabel;

struct TStatusPanel {
    int Width = 50; // in the layout's units, like positions; the last panel always reaches the right edge
    std::string Text;
};

// Uses the desktop's status-bar font, not its form's, and follows it when
// the desktop changes it; where that font would cut a panel's text, it draws
// the font at the largest size at which every text fits. Panel widths scale
// with the form's layout. No size grip: forms here are not resizable. It is a QStatusBar for
// screen readers alone: the toolkit's accessibility gives that class the status-bar role.
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    TStatusBar(QWidget* parent, TBounds bounds, std::vector<TStatusPanel> panels);

    const std::vector<TStatusPanel>& Panels() const { return panels_; }
    QLabel* PanelLabel(std::size_t index) const { return labels_.at(index); }

    static constexpr int PanelGap = 2;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AlignToParent();
    void LayOutPanels();
    void UseDesktopFont();
    void FitFont();
    bool TextsFit(const QFont& font) const;

    std::vector<TStatusPanel> panels_;
    std::vector<QLabel*> labels_;
    QFont desktopFont_;
};
