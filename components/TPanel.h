// A container with an optional one-pixel bevel; its children sit in its client coordinates.
#pragma once

#include <QWidget>

#include "components/ControlPlacement.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QWidget {
    Q_OBJECT

public:
    struct Settings {
        TBevelCut BevelOuter = TBevelCut::bvRaised;
        TBevelCut BevelInner = TBevelCut::bvNone;
        int TabOrder = -1;
    };

    TPanel(QWidget* parent, TBounds bounds, Settings settings);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelCut bevelOuter_;
    TBevelCut bevelInner_;
};
