// The main window's controls and handlers. Its string literals are GB2312, like the quiz's texts.
#include "app/Unit1.h"

#include "desktop/TAccessible.h"
#include "components/TApplication.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    SetFont({.Name = "宋体", .Height = -12});
    SetColor(TColor::clBtnFace);
    SetClientSize(497, 273);

    using enum TBevelCut;
    // clang-format off
    //                                parent    left  top  width height
    Panel1     = new TPanel      (this,   {152,  56, 337, 145}, {.BevelOuter = bvLowered, .BevelInner = bvNone, .TabOrder = 0});
    r1         = new TRadioButton(Panel1, { 48,  88, 250,  17}, {.TabOrder = 0});
    r2         = new TRadioButton(Panel1, { 48, 112, 250,  17}, {.TabOrder = 1});
    Label1     = new TLabel      (Panel1, { 16,  16, 306,  57}, {.AutoSize = false, .WordWrap = true, .FocusControl = Panel1});
    BitBtn1    = new TBitBtn     (this,   {216, 216,  75,  25}, {.Caption = "上一步", .Glyph = ":/assets/left.bmp", .Enabled = false, .TabOrder = 1});
    BitBtn2    = new TBitBtn     (this,   {304, 216,  75,  25}, {.Caption = "下一步", .Glyph = ":/assets/right.bmp", .TabOrder = 2});
    BitBtn3    = new TBitBtn     (this,   {400, 216,  75,  25}, {.Caption = "关闭", .Kind = TBitBtnKind::bkClose, .TabOrder = 3});
    Label2     = new TLabel      (this,   {159,  32, 168,  12}, {});
    Panel2     = new TPanel      (this,   {  8,  10, 126, 236}, {.BevelOuter = bvLowered, .BevelInner = bvNone, .TabOrder = 4});
    Image1     = new TImage      (Panel2, {  2,   1, 123, 234}, {.Picture = ":/assets/picture.bmp", .AccessibleName = "朋友遍天下"});
    Label3     = new TLabel      (this,   {160,   8, 312,  12}, {.Caption = "本测试题由美国乔治亚州立大学社会学家Dranwick设计"});
    StatusBar1 = new TStatusBar  (this,   {  0, 251, 497,  22}, {{.Width = 355, .Text = "欢迎使用本程序并提出宝贵意见。  Morvel  ★  1999年10月1日"},
                                                                 {.Width =  50, .Text = "E-mail: morvel@x.test"}});
    // clang-format on
    SetDefaultButton(BitBtn2);
    // With the step buttons a screen reader hears what a step changed: the caption where the step
    // moved the focus onto the button, the heading when it changes, the question or verdict, and the
    // answer chosen; the question names the answers' panel.
    TAccessible::SetDescribedBy(BitBtn1, {this, Label2, Label1, r1, r2});
    TAccessible::SetDescribedBy(BitBtn2, {this, Label2, Label1, r1, r2});

    OnCreate = [this] { FormCreate(); };
    OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { return FormKeyDown(key, modifiers); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    quiz_ = std::make_unique<TQuiz>();
    quiz_->Start();
    ApplyScreen();
}

void TForm1::BitBtn3Click()
{
    Close();
}

void TForm1::BitBtn2Click()
{
    const TAnswerChoice selected = r1->Checked() ? TAnswerChoice::First
        : r2->Checked()                          ? TAnswerChoice::Second
                                                 : TAnswerChoice::None;
    if (quiz_->Next(selected) == TNextOutcome::NeedAnswer) {
        Application->MessageBox("请选择一个答案", "提示", MB_ICONSTOP | MB_OK);
        return;
    }
    ApplyScreen();
}

void TForm1::BitBtn1Click()
{
    quiz_->Previous();
    ApplyScreen();
}

void TForm1::ApplyScreen()
{
    const TQuizScreen& screen = quiz_->Screen();
    SetCaption(screen.Caption);
    Label2->SetCaption(screen.Heading);
    Label1->SetCaption(screen.Body);
    r1->SetCaption(screen.FirstAnswerText);
    r2->SetCaption(screen.SecondAnswerText);
    r1->setVisible(screen.AnswersVisible);
    r2->setVisible(screen.AnswersVisible);
    r1->SetChecked(screen.Selected == TAnswerChoice::First);
    r2->SetChecked(screen.Selected == TAnswerChoice::Second);
    BitBtn1->setEnabled(screen.PreviousEnabled);
    BitBtn2->setEnabled(screen.NextEnabled);
}

// Up and Down answer from anywhere in the window, so that Tab, which passes
// unchecked answers by, never leaves a keyboard user without a way in.
bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!r1->isVisible())
        return false;
    TRadioButton::StepGroup(Panel1, key == Qt::Key_Down ? +1 : -1);
    return true;
}
