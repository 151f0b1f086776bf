// The main-window fixture.
#include "app/tests/MainWindowTest.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include "app/tests/ExpectedWindow.h"
#include "components/TForm.h"

// Drives a real main window with synthetic clicks and keys and compares the result with a
// QuizModel. Every action arms the catcher before it sends its event and disarms it afterwards,
// because a modal box keeps the event call from returning until it is closed. RunClicks applies
// the same step to window and model, and ExpectShowsModel then compares the two. A window from
// NewWindow must be in place before any action.
void MainWindowTest::SetUp()
{
    NewWindow();
}

void MainWindowTest::TearDown()
{
    form_.reset();
}

QString MainWindowTest::Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void MainWindowTest::NewWindow()
{
    // Destroys the old window before the new one is constructed; assigning alone would let both
    // exist for a moment.
    form_.reset();
    form_ = std::make_unique<TForm1>();
    form_->Create();
    form_->show();
    form_->activateWindow();
    // A failed wait returns from this function only; the caller carries on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

MainWindowTest::Boxes MainWindowTest::AfterBoxes(Boxes boxes)
{
    // A window manager hands the activation back to the window under a closed box;
    // the offscreen platform does not, so the test does it.
    if (!boxes.empty() && form_ && form_->isVisible() && QApplication::activeWindow() != form_.get()) {
        // Done only after a box, so that an event which loses the activation without one still
        // shows up in ExpectUsableFocus.
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    return boxes;
}

MainWindowTest::Boxes MainWindowTest::Click(QWidget* control, QPoint pos, Dismissal dismissal)
{
    catcher_.Arm(dismissal);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, pos);
    return AfterBoxes(catcher_.Disarm());
}

MainWindowTest::Boxes MainWindowTest::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = Focused() ? Focused() : form_.get();
    catcher_.Arm();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    return AfterBoxes(catcher_.Disarm());
}

void MainWindowTest::RunClicks(std::string_view script, QuizModel& model)
{
    for (const char step : script) {
        switch (step) {
        case '1':
        case '2': {
            ASSERT_TRUE(Click(step == '1' ? form_->r1 : form_->r2).empty());
            model.Check(step == '1' ? TAnswerChoice::First : TAnswerChoice::Second);
            break;
        }
        case 'N': {
            // Read before PressNext moves the model, since the click was made in the earlier
            // state.
            const bool enabled = model.NextEnabled();
            const Boxes boxes = Click(form_->BitBtn2);
            // The && keeps a press on a greyed button away from the model, which would otherwise
            // step on. On an unanswered question "NN" expects a box for each press.
            if (enabled && model.PressNext() == TNextOutcome::NeedAnswer)
                ExpectMissingAnswerBox(boxes);
            else
                EXPECT_TRUE(boxes.empty());
            break;
        }
        case 'P': {
            // PressPrevious decrements without a check, so a greyed button must not reach it.
            const bool enabled = model.PreviousEnabled();
            EXPECT_TRUE(Click(form_->BitBtn1).empty());
            if (enabled)
                model.PressPrevious();
            break;
        }
        default:
            FAIL() << "unknown step " << step;
        }
    }
}

QWidget* MainWindowTest::Focused()
{
    return QApplication::focusWidget();
}

void MainWindowTest::ExpectUsableFocus() const
{
    EXPECT_EQ(QApplication::activeWindow(), form_.get());
    const QWidget* focused = Focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->window(), form_.get());
    EXPECT_NE(focused, form_.get());
    EXPECT_TRUE(focused->isEnabled() || qobject_cast<const TBitBtn*>(focused)) << focused->metaObject()->className();
    EXPECT_TRUE(focused->isVisible()) << focused->metaObject()->className();
}

void MainWindowTest::ExpectShowsModel(const QuizModel& model) const
{
    const ShownScreen shown = ShownScreen::Of(*form_);
    EXPECT_EQ(shown, model.Expected());
    EXPECT_EQ(form_->Quiz().Position(), model.Position());
    EXPECT_EQ(form_->Quiz().Score(), model.Score());
    EXPECT_EQ(form_->Caption(), form_->Quiz().Screen().Caption);
    // The controls are the engine's screen, except for a pick the user made since the last step.
    ShownScreen engine = ShownScreen::For(form_->Quiz().Screen());
    if (model.PickedSinceStep()) {
        // Copying the shown picks takes them out of the engine comparison below; the comparison
        // with the model above has already checked them.
        engine.FirstChecked = shown.FirstChecked;
        engine.SecondChecked = shown.SecondChecked;
    }
    EXPECT_EQ(shown, engine);

    // The heading's box follows its text; the body keeps its box and wraps inside it.
    const QFontMetrics headingFont(form_->Label2->font());
    EXPECT_EQ(form_->Label2->size(), QSize(headingFont.horizontalAdvance(shown.Heading), headingFont.height()));
    // The declared box is scaled by the height of the form's font, not the label's own.
    const int measured = QFontMetrics(form_->font()).height();
    constexpr const TExpectedControl& declared = ExpectedControl("Label1");
    const QRect body(TForm::ScaleValue(declared.Left, measured), TForm::ScaleValue(declared.Top, measured),
        TForm::ScaleValue(declared.Width, measured), TForm::ScaleValue(declared.Height, measured));
    EXPECT_EQ(form_->Label1->geometry(), body);
    // The wrapped text is laid out in a box of the body's size at the origin. The result can be
    // larger than that box when the text does not fit, which the two limits below detect.
    const QRect needed = QFontMetrics(form_->Label1->font())
                             .boundingRect(QRect(QPoint(0, 0), body.size()),
                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown.Body);
    EXPECT_LE(needed.width(), body.width());
    EXPECT_LE(needed.height(), body.height());
    EXPECT_TRUE(form_->Label1->wordWrap());
}

void MainWindowTest::ExpectMissingAnswerBox(const Boxes& boxes)
{
    // Must be fatal, as front() on an empty vector is undefined.
    ASSERT_EQ(boxes.size(), 1U);
    const MessageBoxCatcher::Box& box = boxes.front();
    EXPECT_TRUE(box.IsMessageBox);
    EXPECT_EQ(box.Text, Utf8(MissingAnswerText));
    EXPECT_EQ(box.Title, Utf8(MissingAnswerTitle));
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_EQ(box.Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(box.ClosedByDismissal);
}
