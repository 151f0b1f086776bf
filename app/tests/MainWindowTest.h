// Test fixture: a fresh, shown main window per case, and user actions that report any box they open.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "app/tests/MessageBoxCatcher.h"
#include "app/tests/QuizModel.h"
#include "app/tests/ShownScreen.h"
#include "tests/support/CaseName.h"

class MainWindowTest : public ::testing::Test {
protected:
    using Boxes = std::vector<MessageBoxCatcher::Box>;
    using Dismissal = MessageBoxCatcher::Dismissal;

    void SetUp() override;
    void TearDown() override;

    // Replaces the window by a new one, created as the application creates its main window.
    void NewWindow();

    // A left click at pos (the centre when omitted) in control's coordinates.
    Boxes Click(QWidget* control, QPoint pos = {}, Dismissal dismissal = Dismissal::ClickOk);
    // A key press and release sent to the focus widget (the window when none has focus).
    Boxes Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Clicks along a script and keeps the model in step: '1' and '2' the answers,
    // 'N' 下一步 (a box must open exactly when the model needs an answer), 'P' 上一步.
    void RunClicks(std::string_view script, QuizModel& model);

    // Controls, engine and model agree, and the labels fit their texts.
    void ExpectShowsModel(const QuizModel& model) const;

    // The one box that a press of 下一步 without an answer must open.
    static void ExpectMissingAnswerBox(const Boxes& boxes);

    static QWidget* Focused();
    // The window is active and its focus is on a visible control of its own: an enabled
    // one, or a glyph button that went grey under the focus and keeps it.
    void ExpectUsableFocus() const;

    static QString Utf8(std::string_view text);

    std::unique_ptr<TForm1> form_;
    MessageBoxCatcher catcher_;

private:
    Boxes AfterBoxes(Boxes boxes);
};
