// The one line that says why the toolkit could not start, instead of its pages and a core.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// Prints "<program>: <why>" on standard error and exits with status 1.
[[noreturn]] void FailStartUp(std::string_view why);

// Lives while the toolkit starts. Its messages are held back meanwhile: when it cannot
// open a display it would print several lines and abort with a core dump. Instead the
// program finds out itself what failed, per platform tried (is its plugin there, does
// the display answer), and says so in one line.
class StartupDiagnosis {
public:
    // platforms: the list the toolkit tries, in order ("xcb;wayland", or the user's choice).
    explicit StartupDiagnosis(std::string platforms);
    ~StartupDiagnosis();
    StartupDiagnosis(const StartupDiagnosis&) = delete;
    StartupDiagnosis& operator=(const StartupDiagnosis&) = delete;

    // Once the toolkit has started: fails when its platform came up without a screen;
    // otherwise passes on what it said, but for the complaints of the platforms that
    // failed before the one that worked.
    void Started();

    struct State;

private:
    std::unique_ptr<State> state_;
};
