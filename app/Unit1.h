// The main window: declares its controls and turns their events into quiz operations.
#pragma once

#include <memory>

#include "components/TBitBtn.h"
#include "components/TForm.h"
#include "components/TImage.h"
#include "components/TLabel.h"
#include "components/TPanel.h"
#include "components/TRadioButton.h"
#include "components/TStatusBar.h"
#include "quiz/TQuiz.h"

// Draws nothing and decides nothing: the quiz says what the window shows,
// and ApplyScreen is the one place that copies it to the controls.
class TForm1 : public TForm {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    TPanel* Panel1;
    TRadioButton* r1;
    TRadioButton* r2;
    TLabel* Label1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;
    TLabel* Label2;
    TPanel* Panel2;
    TImage* Image1;
    TLabel* Label3;
    TStatusBar* StatusBar1;

    void FormCreate();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn1Click();

    const TQuiz& Quiz() const { return *quiz_; }

private:
    void ApplyScreen();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<TQuiz> quiz_;
};

extern TForm1* Form1;
