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

#include "app/tests/ExpectedWindow.h"

namespace {

// Builds the quiz window from plain Qt widgets, placed by the tests' table of expected controls,
// and runs it from the quiz engine. The constructor creates the controls, starts the engine and
// draws its first screen. From then on a press of either step button calls the engine first and
// Show second, and Show copies the engine's screen into the widgets. The checked radio button
// reaches the engine only through Next. Table texts are UTF-8 and pass through Text, engine texts
// through Decode.
QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A control's bounds as the tests' oracle declares them.
QRect Bounds(std::string_view name)
{
    const TExpectedControl& c = ExpectedControl(name);
    return {c.Left, c.Top, c.Width, c.Height};
}

QPoint Position(std::string_view name)
{
    return Bounds(name).topLeft();
}

// A glyph whose bottom-left colour is transparent.
QIcon Glyph(const QString& path)
{
    QPixmap pixmap(path);
    const QImage image = pixmap.toImage();
    // QImage counts rows from the top, so height() - 1 is the bottom one. Pixels of that colour
    // inside the glyph turn transparent too.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    return QIcon(pixmap);
}

QPushButton* Button(QWidget* parent, std::string_view name, const QString& glyph)
{
    const QIcon icon = Glyph(glyph);
    auto* button = new QPushButton(icon, Text(ExpectedControl(name).Text), parent);
    // Draws the glyph at the bitmap's own size instead of the style's default icon size.
    button->setIconSize(icon.availableSizes().value(0));
    button->setGeometry(Bounds(name));
    return button;
}

QFrame* Panel(QWidget* parent, std::string_view name)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(Bounds(name));
    return panel;
}

} // namespace

StockWindow::StockWindow()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    // The Song face for the client area; the status bar keeps the desktop's font.
    auto* client = new QWidget(this);
    QFont song(QStringLiteral("AR PL UMing CN"));
    song.setPixelSize(12);
    song.setStyleStrategy(QFont::NoAntialias);
    client->setFont(song);
    setCentralWidget(client);

    auto* credit = new QLabel(Text(CreditLine), client);
    credit->move(Position("Label3"));
    heading_ = new QLabel(client);
    heading_->move(Position("Label2"));
    QFrame* question = Panel(client, "Panel1");
    body_ = new QLabel(question);
    // The body and both answers are children of the panel, so their bounds count from its corner,
    // not the client area's.
    body_->setGeometry(Bounds("Label1"));
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body_->setWordWrap(true);
    FirstAnswer = new QRadioButton(question);
    FirstAnswer->setGeometry(Bounds("r1"));
    SecondAnswer = new QRadioButton(question);
    SecondAnswer->setGeometry(Bounds("r2"));
    answers_ = new QButtonGroup(this);
    // Next casts these ids straight to TAnswerChoice, so they must match its First and Second.
    answers_->addButton(FirstAnswer, 1);
    answers_->addButton(SecondAnswer, 2);

    PreviousButton = Button(client, "BitBtn1", QStringLiteral(":/assets/left.bmp"));
    NextButton = Button(client, "BitBtn2", QStringLiteral(":/assets/right.bmp"));
    QPushButton* close = Button(client, "BitBtn3", QStringLiteral(":/bench/close.bmp"));
    connect(PreviousButton, &QPushButton::clicked, this, [this] {
        quiz_.Previous();
        Show();
    });
    connect(NextButton, &QPushButton::clicked, this, &StockWindow::Next);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* picture = new QLabel(Panel(client, "Panel2"));
    picture->setGeometry(Bounds("Image1"));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/picture.bmp")));

    // QStatusBar places the panels by its own margins and spacing, as a stock window does.
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(Bounds("StatusBar1").height());
    auto* welcome = new QLabel(Text(ExpectedPanels[0].Text));
    welcome->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    welcome->setFixedWidth(ExpectedPanels[0].Right - ExpectedPanels[0].Left);
    auto* mail = new QLabel(Text(MailPanelPrefix) + Text(MailAddress));
    mail->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The labels were made without a parent; addWidget hands them to the status bar, which then
    // owns them.
    bar->addWidget(welcome);
    bar->addWidget(mail, 1);

    // Show reads the engine's current screen and writes to the widgets made above, so Start and
    // those widgets must come before it.
    quiz_.Start();
    Show();
    // Follows Show, which sets the button's enabled state, because Qt gives no focus to a disabled
    // widget.
    NextButton->setFocus();
}

void StockWindow::Next()
{
    // checkedId is -1 with neither button checked, which max raises to 0; otherwise it is 1 or 2.
    const auto choice = static_cast<TAnswerChoice>(std::max(answers_->checkedId(), 0));
    if (quiz_.Next(choice) == TNextOutcome::NeedAnswer) {
        // Blocks until the box is closed; the window is then left as it was, with no redraw.
        QMessageBox::critical(this, Text(MissingAnswerTitle), Text(MissingAnswerText));
        return;
    }
    Show();
}

void StockWindow::Show()
{
    const TQuizScreen& screen = quiz_.Screen();
    setWindowTitle(Decode(screen.Caption));
    heading_->setText(Decode(screen.Heading));
    // No layout manages the heading, so it must be resized here or a longer text would be cut off
    // at the old width.
    heading_->adjustSize();
    body_->setText(Decode(screen.Body));
    FirstAnswer->setText(Decode(screen.FirstAnswerText));
    SecondAnswer->setText(Decode(screen.SecondAnswerText));
    FirstAnswer->setVisible(screen.AnswersVisible);
    SecondAnswer->setVisible(screen.AnswersVisible);
    // Unchecking both needs the group's exclusivity off for a moment.
    answers_->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so with nothing selected the
    // previous question's answer would stay marked.
    FirstAnswer->setChecked(screen.Selected == TAnswerChoice::First);
    SecondAnswer->setChecked(screen.Selected == TAnswerChoice::Second);
    answers_->setExclusive(true);
    PreviousButton->setEnabled(screen.PreviousEnabled);
    NextButton->setEnabled(screen.NextEnabled);
}

QString StockWindow::Decode(const std::string& bytes)
{
    // The decoder keeps state between calls: a character cut off at the end of one text would
    // spill into the next, so each text must end on a whole character.
    return gb2312_(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
