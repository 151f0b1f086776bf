// The application object: start-up, the main form, the event loop and message boxes.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/TForm.h"

class QApplication;
class QMessageBox;
class QTranslator;
class StartupDiagnosis;

// Message-box style bits: the buttons (OK alone) and the icon.
constexpr int MB_OK = 0x00;
constexpr int MB_ICONSTOP = 0x10;

// Owns the toolkit, the forms and the launch options. The first form created
// is the main form: closing it ends the event loop.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Consumes the launch options -iconic and -maximized and ignores every
    // other argument. When the toolkit cannot start (no display, a platform that
    // fails or has no screen, an unusable scale setting, too little memory) it prints
    // one line naming what failed and exits with status 1; a desktop service that
    // does not answer is left out for the run, with one line.
    void Initialize(int argc, char** argv);

    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    void SetDesktopFileName(const QString& name);
    // The icon of every window; read and shown once the main form's first frame is out.
    void SetIcon(const QString& resource);

    template<class Form> void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and dispatches events until it closes; returns the exit code,
    // 1 when another program destroyed the main window. A destroyed box counts as closed.
    int Run();

    // Modal over the application, with its one OK button; returns once it is closed.
    void MessageBox(std::string_view text, std::string_view caption, int flags);

    // Releases the forms and the toolkit; Run does this on its way out.
    void Terminate();

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void ApplyIcon();

    std::unique_ptr<StartupDiagnosis> diagnosis_;
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> translator_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    QPointer<QMessageBox> box_; // kept for the next box with the same texts
    std::string title_;
    QString icon_;
    TWindowShowState showState_ = TWindowShowState::Normal;
    std::string platforms_; // the toolkit's -platform argument points into it
    int argc_ = 1;
    std::vector<char*> argv_;
};

extern TApplication* const Application;

// The launch show state that a command line asks for; other arguments play no part.
TWindowShowState ShowStateFromArguments(int argc, const char* const* argv);
