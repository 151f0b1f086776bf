// Runs the component tests inside one application object, offscreen and in a fixed style.
#include <QApplication>

#include <gtest/gtest.h>

#include "components/TApplication.h"

int main(int argc, char* argv[])
{
    // Test discovery runs this binary too, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize(argc, argv);
    // One style everywhere, so that the pixels read back do not depend on the desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    const int result = RUN_ALL_TESTS();
    Application->Terminate();
    return result;
}
