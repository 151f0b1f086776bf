// The stock-widget window on its own, as the start-up benchmark launches it.
#include <QApplication>
#include <QIcon>

#include "bench/FirstPaintWatch.h"
#include "bench/StockWindow.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrune"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/tavrune.ico")));
    StockWindow window;
    FirstPaintWatch::InstallOn(&window);
    window.show();
    return QApplication::exec();
}
