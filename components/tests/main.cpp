// Entry of the component and main-window tests: one application object for the whole run,
// offscreen unless told otherwise, in one style.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "components/TApplication.h"

namespace {

QtMessageHandler toolkitHandler = nullptr;

// The offscreen platform says this each time a message box opens; it tells nothing about the program.
void QuietOffscreenHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    toolkitHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Test discovery runs this binary without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    Application->Initialize(argc, argv);
    // One style everywhere, so that sizes and hit areas do not depend on the desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    toolkitHandler = qInstallMessageHandler(QuietOffscreenHandler);
    const int result = RUN_ALL_TESTS();
    Application->Terminate();
    return result;
}
