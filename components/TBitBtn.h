// A push button with a bitmap glyph left of its caption; the close kind closes its form.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QString>

#include <functional>
#include <string>

#include "components/ControlPlacement.h"

enum class TBitBtnKind { bkCustom, bkClose };

// Draws the glyph and the caption itself: the glyph's bottom-left colour is
// transparent, and a disabled button shows only the glyph's black pixels and
// its caption, etched; in high contrast the glyph's black pixels are drawn in the
// text colour, and a disabled button's in the greyed one, without the etching. Enter and Space press it; Esc never does. A button that
// goes grey while it has the focus keeps it, so that the next key press lands
// nowhere rather than on a command the user did not choose; Tab moves on from it.
// A click gives it the focus after it has pressed it, not at the mouse press, so that
// a screen reader hears of the focus and of what the press changed at once.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    struct Settings {
        std::string Caption;
        QString Glyph; // resource path of a bitmap; the close kind has its own
        TBitBtnKind Kind = TBitBtnKind::bkCustom;
        bool Enabled = true;
        int TabOrder = -1;
    };

    TBitBtn(QWidget* parent, TBounds bounds, Settings settings);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    void SetGlyph(const QString& resource);

    std::function<void()> OnClick;

    static constexpr int GlyphSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Clicked();

    std::string caption_;
    TBitBtnKind kind_;
    QImage glyph_; // transparent colour already cleared
    QImage disabledMask_; // the glyph's pure-black pixels
};
