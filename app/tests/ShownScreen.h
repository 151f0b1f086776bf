// What the main window's controls show at one moment, in Unicode, comparable and printable.
#pragma once

#include <QString>

#include <ostream>

#include "quiz/TQuizScreen.h"

class TForm1;

struct ShownScreen {
    QString Caption;
    QString Heading;
    QString Body;
    QString FirstAnswer;
    QString SecondAnswer;
    bool AnswersVisible = false;
    bool FirstChecked = false;
    bool SecondChecked = false;
    bool PreviousEnabled = false;
    bool NextEnabled = false;

    bool operator==(const ShownScreen&) const = default;

    // Read from the controls of a shown window.
    static ShownScreen Of(const TForm1& form);
    // What the controls must show for an engine screen, right after the engine produced it.
    static ShownScreen For(const TQuizScreen& screen);
    // The answer the user has checked: both checked reads as None, so compare whole screens.
    TAnswerChoice Checked() const;
};

void PrintTo(const ShownScreen& shown, std::ostream* out);

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out);
