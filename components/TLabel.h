// A static text, either sized to its text or fixed with word wrap.
#pragma once

#include <QLabel>

#include <string>

#include "components/ControlPlacement.h"

class TLabel : public QLabel {
    Q_OBJECT

public:
    struct Settings {
        std::string Caption;
        bool AutoSize = true; // the box follows the text
        bool WordWrap = false; // with a fixed box: wraps to its width from the top left
        QWidget* FocusControl = nullptr; // the control this label names for screen readers
    };

    TLabel(QWidget* parent, TBounds bounds, Settings settings);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    std::string caption_;
    bool autoSize_;
};
