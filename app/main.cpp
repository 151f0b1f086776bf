// Tavrune's entry point.
#include "app/FirstFrameMark.h"
#include "app/Unit1.h"
#include "components/TApplication.h"
#include "desktop/OutOfMemory.h"
#include "desktop/ProcessGuards.h"

int main(int argc, char* argv[])
{
    GuardProcess();
    InstallOutOfMemoryGuard();
    Application->Initialize(argc, argv);
    Application->SetTitle("Tavrune");
    Application->SetDesktopFileName(QStringLiteral(TAVRUNE_APP_ID));
    Application->SetIcon(QStringLiteral(":/assets/tavrune.ico"));
    Application->CreateForm(Form1);
    // Form1 is null until CreateForm fills it, so the connection comes after that call and before
    // Run. Wanted also guards Mark, which hands getenv's result straight to strcmp and so needs
    // the variable set.
    if (FirstFrameMark::Wanted())
        QObject::connect(Form1, &TForm::FirstFrameShown, &FirstFrameMark::Mark);
    return Application->Run();
}
