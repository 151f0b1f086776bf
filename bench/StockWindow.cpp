// The stock-widget window.
#include "bench/StockWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace {

// A glyph whose bottom-left colour is transparent.
QIcon Glyph(const QString& path)
{
    QPixmap pixmap(path);
    const QImage image = pixmap.toImage();
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    return QIcon(pixmap);
}

QPushButton* Button(QWidget* parent, const QString& text, const QString& glyph, int left, QSize glyphSize)
{
    auto* button = new QPushButton(Glyph(glyph), text, parent);
    button->setIconSize(glyphSize);
    button->setGeometry(left, 216, 75, 25);
    return button;
}

QFrame* Panel(QWidget* parent, QRect bounds)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(bounds);
    return panel;
}

} // namespace

StockWindow::StockWindow()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(497, 273);

    // The Song face for the client area; the status bar keeps the desktop's font.
    auto* client = new QWidget(this);
    QFont song(QStringLiteral("AR PL UMing CN"));
    song.setPixelSize(12);
    song.setStyleStrategy(QFont::NoAntialias);
    client->setFont(song);
    setCentralWidget(client);

    auto* credit = new QLabel(QStringLiteral("本测试题由美国乔治亚州立大学社会学家Dranwick设计"), client);
    credit->move(160, 8);
    heading_ = new QLabel(client);
    heading_->move(159, 32);
    QFrame* question = Panel(client, {152, 56, 337, 145});
    body_ = new QLabel(question);
    body_->setGeometry(16, 16, 306, 57);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body_->setWordWrap(true);
    FirstAnswer = new QRadioButton(question);
    FirstAnswer->setGeometry(48, 88, 250, 17);
    SecondAnswer = new QRadioButton(question);
    SecondAnswer->setGeometry(48, 112, 250, 17);
    answers_ = new QButtonGroup(this);
    answers_->addButton(FirstAnswer, 1);
    answers_->addButton(SecondAnswer, 2);

    PreviousButton = Button(client, QStringLiteral("上一步"), QStringLiteral(":/assets/left.bmp"), 216, {13, 13});
    NextButton = Button(client, QStringLiteral("下一步"), QStringLiteral(":/assets/right.bmp"), 304, {13, 13});
    QPushButton* close = Button(client, QStringLiteral("关闭"), QStringLiteral(":/bench/close.bmp"), 400, {18, 18});
    connect(PreviousButton, &QPushButton::clicked, this, [this] {
        quiz_.Previous();
        Show();
    });
    connect(NextButton, &QPushButton::clicked, this, &StockWindow::Next);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* picture = new QLabel(Panel(client, {8, 10, 126, 236}));
    picture->setGeometry(2, 1, 123, 234);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/picture.bmp")));

    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(22);
    auto* welcome = new QLabel(QStringLiteral("欢迎使用本程序并提出宝贵意见。  Morvel  ★  1999年10月1日"));
    welcome->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    welcome->setFixedWidth(353);
    auto* mail = new QLabel(QStringLiteral("E-mail: morvel@x.test"));
    mail->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(welcome);
    bar->addWidget(mail, 1);

    quiz_.Start();
    Show();
    NextButton->setFocus();
}

void StockWindow::Next()
{
    const auto choice = static_cast<TAnswerChoice>(std::max(answers_->checkedId(), 0));
    if (quiz_.Next(choice) == TNextOutcome::NeedAnswer) {
        QMessageBox::critical(this, QStringLiteral("提示"), QStringLiteral("请选择一个答案"));
        return;
    }
    Show();
}

void StockWindow::Show()
{
    const TQuizScreen& screen = quiz_.Screen();
    setWindowTitle(Decode(screen.Caption));
    heading_->setText(Decode(screen.Heading));
    heading_->adjustSize();
    body_->setText(Decode(screen.Body));
    FirstAnswer->setText(Decode(screen.FirstAnswerText));
    SecondAnswer->setText(Decode(screen.SecondAnswerText));
    FirstAnswer->setVisible(screen.AnswersVisible);
    SecondAnswer->setVisible(screen.AnswersVisible);
    // Unchecking both needs the group's exclusivity off for a moment.
    answers_->setExclusive(false);
    FirstAnswer->setChecked(screen.Selected == TAnswerChoice::First);
    SecondAnswer->setChecked(screen.Selected == TAnswerChoice::Second);
    answers_->setExclusive(true);
    PreviousButton->setEnabled(screen.PreviousEnabled);
    NextButton->setEnabled(screen.NextEnabled);
}

QString StockWindow::Decode(const std::string& bytes)
{
    return gb2312_(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
