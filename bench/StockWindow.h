// Tavrune's main window as a Qt developer would write it with stock widgets alone:
// the same controls, texts, glyphs, picture, fonts and status bar, no component layer.
#pragma once

#include <QMainWindow>
#include <QStringDecoder>

#include "quiz/TQuiz.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

class StockWindow : public QMainWindow {
public:
    StockWindow();

    QRadioButton* FirstAnswer;
    QRadioButton* SecondAnswer;
    QPushButton* PreviousButton;
    QPushButton* NextButton;

private:
    void Next();
    void Show();
    QString Decode(const std::string& bytes);

    TQuiz quiz_;
    QStringDecoder gb2312_{"GB18030"};
    QLabel* heading_;
    QLabel* body_;
    QButtonGroup* answers_;
};
