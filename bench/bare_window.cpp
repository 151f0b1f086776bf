// The toolkit's floor: one window of Tavrune's client size with one Chinese line in its font.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "bench/FirstPaintWatch.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(497, 273);
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);
    QLabel label(QStringLiteral("请尽可能诚实地回答每一个问题"), &window);
    label.move(159, 32);
    FirstPaintWatch::InstallOn(&window);
    window.show();
    return QApplication::exec();
}
