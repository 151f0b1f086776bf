// The toolkit's floor: one window of Tavrune's client size with one Chinese line in its font.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "app/tests/ExpectedWindow.h"
#include "bench/FirstPaintWatch.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(ClientWidth, ClientHeight);
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);
    const TExpectedControl& heading = ExpectedControl("Label2");
    QLabel label(QString::fromUtf8(heading.Text.data(), static_cast<qsizetype>(heading.Text.size())), &window);
    label.move(heading.Left, heading.Top);
    FirstPaintWatch::InstallOn(&window);
    window.show();
    return QApplication::exec();
}
