// Reading the main window's controls and decoding the engine's screen for comparison.
#include "app/tests/ShownScreen.h"

#include "app/Unit1.h"
#include "components/TextCodec.h"

// Brings a live window and an engine screen into one value type, so that a test can compare them
// with a single equality and print both when they differ. Of reads the widgets as they stand. For
// decodes the engine's byte strings and splits its one selection into two checked flags, which
// Checked folds back into an answer.
ShownScreen ShownScreen::Of(const TForm1& form)
{
    // isVisible is false while a parent is hidden, so before the window is shown AnswersVisible
    // reads false at any question.
    return {
        .Caption = form.windowTitle(),
        .Heading = form.Label2->text(),
        .Body = form.Label1->text(),
        .FirstAnswer = form.r1->text(),
        .SecondAnswer = form.r2->text(),
        // Both must agree: the engine has one flag for the pair.
        .AnswersVisible = form.r1->isVisible() && form.r2->isVisible(),
        .FirstChecked = form.r1->isChecked(),
        .SecondChecked = form.r2->isChecked(),
        .PreviousEnabled = form.BitBtn1->isEnabled(),
        .NextEnabled = form.BitBtn2->isEnabled(),
    };
}

ShownScreen ShownScreen::For(const TQuizScreen& screen)
{
    // A selection of None leaves both flags false, and both can never be true here.
    return {
        .Caption = DecodeText(screen.Caption),
        .Heading = DecodeText(screen.Heading),
        .Body = DecodeText(screen.Body),
        .FirstAnswer = DecodeText(screen.FirstAnswerText),
        .SecondAnswer = DecodeText(screen.SecondAnswerText),
        .AnswersVisible = screen.AnswersVisible,
        .FirstChecked = screen.Selected == TAnswerChoice::First,
        .SecondChecked = screen.Selected == TAnswerChoice::Second,
        .PreviousEnabled = screen.PreviousEnabled,
        .NextEnabled = screen.NextEnabled,
    };
}

TAnswerChoice ShownScreen::Checked() const
{
    // Past this test exactly one flag is set, so FirstChecked alone decides.
    if (FirstChecked == SecondChecked)
        return TAnswerChoice::None;
    return FirstChecked ? TAnswerChoice::First : TAnswerChoice::Second;
}

void PrintTo(const ShownScreen& shown, std::ostream* out)
{
    *out << "{Caption \"" << shown.Caption.toStdString() << "\", Heading \"" << shown.Heading.toStdString()
         << "\", Body \"" << shown.Body.toStdString() << "\", FirstAnswer \"" << shown.FirstAnswer.toStdString()
         << "\", SecondAnswer \"" << shown.SecondAnswer.toStdString() << "\", AnswersVisible " << shown.AnswersVisible
         << ", FirstChecked " << shown.FirstChecked << ", SecondChecked " << shown.SecondChecked << ", PreviousEnabled "
         << shown.PreviousEnabled << ", NextEnabled " << shown.NextEnabled << "}";
}

// Without this overload GoogleTest would print a QString as a container, character by character.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
