// Shows a bitmap unscaled from its top left; the rest of the control shows its parent.
#pragma once

#include <QImage>
#include <QWidget>

#include <string>

#include "components/ControlPlacement.h"

// To screen readers a picture named by what it shows, so that reviewing the window finds it.
class TImage : public QWidget {
    Q_OBJECT

public:
    struct Settings {
        QString Picture; // resource path of a bitmap
        std::string AccessibleName; // what the picture shows, as a user would want to hear it
    };

    TImage(QWidget* parent, TBounds bounds, Settings settings);

    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
