// Shows a bitmap unscaled from its top left; the rest of the control shows its parent.
#pragma once

#include <QImage>
#include <QWidget>

#include "components/ControlPlacement.h"

class TImage : public QWidget {
    Q_OBJECT

public:
    struct Settings {
        QString Picture; // resource path of a bitmap
    };

    TImage(QWidget* parent, TBounds bounds, Settings settings);

    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
