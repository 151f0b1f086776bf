// A status bar along the bottom edge of its parent, with sunken text panels.
#pragma once

#include <QStatusBar>

#include <string>
#include <vector>

#include "components/TControl.h"

class QLabel;

struct TStatusPanel {
    int Width = 50; // device pixels; the last panel always reaches the right edge
    std::string Text;
};

// Uses the desktop's status-bar font, not its form's, and follows it when
// the desktop changes it. No size grip: forms here are not resizable.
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

    std::vector<TStatusPanel> panels_;
    std::vector<QLabel*> labels_;
};
