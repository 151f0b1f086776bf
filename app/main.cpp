// Tavrune's entry point.
#include "app/FirstFrameMark.h"
#include "app/Unit1.h"
#include "components/TApplication.h"

int main(int argc, char* argv[])
{
    Application->Initialize(argc, argv);
    Application->SetTitle("Tavrune");
    Application->SetDesktopFileName(QStringLiteral(TAVRUNE_APP_ID));
    Application->SetIcon(QStringLiteral(":/assets/tavrune.ico"));
    Application->CreateForm(Form1);
    FirstFrameMark::InstallOn(Form1);
    return Application->Run();
}
