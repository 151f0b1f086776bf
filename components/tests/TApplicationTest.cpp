// The application object: message boxes, the launch show state, and starting without a display.
#include "components/TApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Prerequisite.h"

using namespace Qt::Literals::StringLiterals;

// POSIX leaves it to the program to declare this variable. RunProbe copies the child's environment
// from it.
extern char** environ;

namespace {

// What the open message box showed, read while it was open.
struct SeenBox {
    // Stays false when the active modal widget was no message box, or there was none. The other
    // fields then hold their defaults, so check this one first.
    bool Found = false;
    QString Text;
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> Buttons;
    Qt::WindowModality Modality = Qt::NonModal;
};

// Shows a box and reads it from inside its event loop, then clicks its OK button.
SeenBox ShowAndRead(const QString& text, const QString& caption, int flags)
{
    SeenBox seen;
    // Must be set before MessageBox is called, since that call holds this function until the box
    // is closed. The zero timer then fires in the box's own event loop. It writes to seen by
    // reference, so it has to run before this function returns.
    QTimer::singleShot(0, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // The cast gives null both for no modal widget and for one of another type, so a single
        // branch below handles the two.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            // Whatever it is, it must not keep the test waiting.
            if (modal)
                modal->close();
            return;
        }
        seen.Found = true;
        seen.Text = box->text();
        seen.Title = box->windowTitle();
        seen.Icon = box->icon();
        seen.Modality = box->windowModality();
        // A button that is not a standard one is listed as NoButton, so an extra button makes the
        // list differ from the single OK the test expects.
        for (QAbstractButton* button : box->buttons())
            seen.Buttons.push_back(box->standardButton(button));
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->close();
    });
    // The box gets converted texts while the test compares with the originals, so a case passes
    // only if the box shows them converted back correctly.
    Application->MessageBox(ToGb2312(text), ToGb2312(caption), flags);
    return seen;
}

// Boxes one after another: a box shown again is the same widgets again, and each must still show
// its own texts and icon, with one OK button, modal over the application.
TEST(TApplicationMessageBox, EachShowsItsTextsIconAndOneOkButtonModally)
{
    // Each entry differs from the one before in a chosen way: the second repeats the first, the
    // third drops the icon, the fourth changes the text, the fifth the caption, and the last
    // returns to the first. The order is therefore part of the test, as anything left over from
    // the previous box shows up in the next.
    struct Shown {
        QString Text;
        QString Caption;
        int Flags;
        QMessageBox::Icon Icon;
    };
    // clang-format off
    const Shown boxes[] = {
        // text               caption    flags                  icon
        {u"请选择一个答案"_s, u"提示"_s, MB_ICONSTOP | MB_OK,   QMessageBox::Critical},
        {u"请选择一个答案"_s, u"提示"_s, MB_ICONSTOP | MB_OK,   QMessageBox::Critical},
        {u"请选择一个答案"_s, u"提示"_s, MB_OK,                 QMessageBox::NoIcon},
        {u"另一句话"_s,       u"提示"_s, MB_OK,                 QMessageBox::NoIcon},
        {u"另一句话"_s,       u"注意"_s, MB_OK,                 QMessageBox::NoIcon},
        {u"请选择一个答案"_s, u"提示"_s, MB_ICONSTOP | MB_OK,   QMessageBox::Critical},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const Shown& b = boxes[i];
        // The index is needed to tell failures apart, because boxes 0, 1 and 5 have the same
        // contents.
        SCOPED_TRACE(testing::Message() << "box " << i);
        const SeenBox seen = ShowAndRead(b.Text, b.Caption, b.Flags);
        ASSERT_TRUE(seen.Found) << "no message box was open";
        EXPECT_EQ(seen.Text, b.Text);
        EXPECT_EQ(seen.Title, b.Caption);
        EXPECT_EQ(seen.Icon, b.Icon);
        EXPECT_EQ(seen.Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
        EXPECT_EQ(seen.Modality, Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box stayed open";
    }
}

struct ArgumentsCase {
    const char* Name;
    std::vector<const char*> Arguments; // after the program's name
    TWindowShowState Expected;
};

using enum TWindowShowState;

// clang-format off
const ArgumentsCase argumentsCases[] = {
    // name                 arguments                                                     show state
    {"None",                {},                                                            Normal},
    {"Iconic",              {"-iconic"},                                                   MinimizedNoActivate},
    {"Maximized",           {"-maximized"},                                                Maximized},
    {"LastWinsMaximized",   {"-iconic", "-maximized"},                                     Maximized},
    {"LastWinsIconic",      {"-maximized", "-iconic"},                                     MinimizedNoActivate},
    {"OthersIgnored",       {"--iconic", "-Maximized", "-maximised", "iconic", "-iconicx"}, Normal},
    {"OthersAroundIgnored", {"-x", "-iconic", "file.txt", "--"},                           MinimizedNoActivate},
    {"EmptyArgument",       {"-maximized", ""},                                            Maximized},
};
// clang-format on

class ShowStateFromArgumentsTest : public testing::TestWithParam<ArgumentsCase> { };

TEST_P(ShowStateFromArgumentsTest, IsTheLastShowOptionGiven)
{
    const ArgumentsCase& c = GetParam();
    // The first element stands for the program's name, so the options start at index 1.
    // LastWinsMaximized, for example, becomes three elements with an argc of 3.
    std::vector<const char*> argv = {"tavrune"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    // This array has no null pointer at its end, unlike that of a real main, so the count passed
    // is the only bound the function may rely on.
    EXPECT_EQ(ShowStateFromArguments(static_cast<int>(argv.size()), argv.data()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ShowStateFromArgumentsTest, testing::ValuesIn(argumentsCases), CaseName());

TEST(ShowStateFromArgumentsName, TheProgramNameIsNoOption)
{
    for (const char* name : {"-iconic", "-maximized"}) {
        SCOPED_TRACE(name);
        // With a count of 1 there are no options, even though the name itself reads like one, so
        // the state must stay Normal.
        const char* argv[] = {name, nullptr};
        EXPECT_EQ(ShowStateFromArguments(1, argv), Normal);
    }
}

// How a child process ended and what it wrote to its error output.
struct ChildResult {
    // The raw value from waitpid, to be taken apart with WIFEXITED and WEXITSTATUS. It stays 0
    // when the child could not be started, which reads as a successful exit and so fails the
    // tests, as they expect a failure code.
    int Status = 0;
    std::string Errors;
};

// Runs a program with the given environment changes, collecting its error output.
ChildResult RunProbe(
    const std::string& probe, const std::vector<std::string>& unset, const std::vector<std::string>& set)
{
    std::vector<std::string> environment;
    // Copies each inherited variable unless its name is in unset or is about to be given a new
    // value by set. Names are compared whole: "DISPLAY=:0" yields "DISPLAY", which does not match
    // "WAYLAND_DISPLAY". Dropping the names in set keeps a variable from appearing twice, where
    // the child might find the old value first.
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        bool drop = false;
        for (const std::string& u : unset)
            drop = drop || name == u;
        for (const std::string& s : set)
            drop = drop || name == s.substr(0, s.find('='));
        if (!drop)
            environment.push_back(variable);
    }
    environment.insert(environment.end(), set.begin(), set.end());
    // Holds pointers into the strings of environment, so that vector must not change any more
    // until the child is spawned. The list has to end with a null pointer.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order they are added: the pipe's write end must become
    // the error output before the original descriptors are closed. Standard output is left alone
    // and is not collected.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // A copy that can be written to, because argv takes pointers to non-const characters.
    std::string path = probe;
    char* argv[] = {path.data(), nullptr};
    pid_t child = 0;
    // Returns the error number itself instead of setting errno, which is why the failure below is
    // described from spawned, whereas the one for pipe uses errno.
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before reading. While it stays open, read would
    // never report the end of the data and the loop below would hang.
    close(pipeEnds[1]);
    ChildResult result;
    if (spawned != 0) {
        close(pipeEnds[0]);
        ADD_FAILURE() << "cannot start " << path << ": " << std::strerror(spawned);
        return result;
    }
    char buffer[512];
    // A result of 0 means that every write end is closed, which ends the loop. A read interrupted
    // by a signal is tried again; any other error stops reading and keeps what has come so far.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        result.Errors.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    // Waits only after the output is drained: a child that filled the pipe would block on writing
    // and never exit if the wait came first.
    while (waitpid(child, &result.Status, 0) < 0 && errno == EINTR) { }
    return result;
}

struct NoDisplayCase {
    const char* Name;
    std::vector<std::string> Set;
    bool WaylandPlugin; // true: the toolkit's own plugins, Wayland's included; false: only its X11 plugin
    std::vector<std::string> Says;
    // Parts that must not appear; an empty list checks nothing. NothingListens, for one, sets only
    // DISPLAY, so its line may not mention Wayland.
    std::vector<std::string> Never;
};

// No server listens on display :193, and no compositor on the socket tavrune-none
// of the empty private runtime folder.
// clang-format off
const NoDisplayCase noDisplayCases[] = {
    // name                  environment                                        Wayland plugin
    {"NothingListens",       {"DISPLAY=:193"},                                  true,
     {"X11 (:193): could not connect"},                                         {"Wayland"}},
    {"NoDisplaySet",         {},                                                true,
     {"neither DISPLAY nor WAYLAND_DISPLAY is set"},                            {}},
    {"NoCompositor",         {"WAYLAND_DISPLAY=tavrune-none"},                  true,
     {"X11 (DISPLAY not set)", "Wayland (tavrune-none): could not connect to a compositor"}, {"qt6-wayland"}},
    {"NeitherAnswers",       {"DISPLAY=:193", "WAYLAND_DISPLAY=tavrune-none"},  true,
     {"X11 (:193): could not connect", "; Wayland (tavrune-none): "},           {"qt6-wayland"}},
    {"WaylandPluginMissing", {"WAYLAND_DISPLAY=tavrune-none"},                  false,
     {"Wayland (tavrune-none): its platform plugin is not installed (package qt6-wayland)"}, {}},
    {"WaylandNamedMissing",  {"QT_QPA_PLATFORM=wayland", "DISPLAY=:193", "WAYLAND_DISPLAY=tavrune-none"}, false,
     {"Wayland (tavrune-none): its platform plugin is not installed (package qt6-wayland)"}, {"X11"}},
};
// clang-format on

class TApplicationNoDisplay : public testing::TestWithParam<NoDisplayCase> { };

// A copy of the probe with a qt.conf that shows the toolkit a plugin folder holding only the X11 platform.
std::string ProbeWithoutWayland(const QTemporaryDir& folder)
{
    const QString plugins = folder.filePath("plugins");
    const QString installed = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqxcb.so";
    const QString copy = folder.filePath("display_probe");
    QFile settings(folder.filePath("qt.conf"));
    // The chain stops at the first step that fails. The plugin can be a link, but the probe has to
    // be a real copy: Qt looks for qt.conf beside the executable, and on Linux a link would be
    // resolved to the original's folder. The settings reach the disk when the file object is
    // destroyed on return, before the probe is run.
    const bool made = QDir().mkpath(plugins + "/platforms") && QFile::link(installed, plugins + "/platforms/libqxcb.so")
        && QFile::copy(DISPLAY_PROBE_PATH, copy) && settings.open(QIODevice::WriteOnly)
        && settings.write("[Paths]\nPlugins = plugins\n") > 0;
    // An ASSERT cannot be used here, as it returns without a value from a function that must
    // return one.
    EXPECT_TRUE(made) << "cannot set up " << folder.path().toStdString();
    return copy.toStdString();
}

TEST_P(TApplicationNoDisplay, FailsWithOneLineNamingWhatIsMissing)
{
    const NoDisplayCase& c = GetParam();
    // An X server for display 193 would have its socket at this path, and the probe might then
    // open a display instead of failing.
    ASSERT_NE(access("/tmp/.X11-unix/X193", F_OK), 0) << "something listens on display :193";
    const QString waylandPlugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (c.WaylandPlugin)
        TAVRUNE_REQUIRE_PACKAGE(QFile::exists(waylandPlugin), "qt6-wayland", waylandPlugin.toStdString());
    // Both folders are deleted when these objects go out of scope, so they must outlive the run of
    // the probe. The runtime folder is new and empty, which ensures that no socket named
    // tavrune-none is in it.
    QTemporaryDir runtime;
    QTemporaryDir probeFolder;
    ASSERT_TRUE(runtime.isValid() && probeFolder.isValid());
    std::vector<std::string> set = c.Set;
    set.push_back("XDG_RUNTIME_DIR=" + runtime.path().toStdString());
    const std::string probe = c.WaylandPlugin ? std::string(DISPLAY_PROBE_PATH) : ProbeWithoutWayland(probeFolder);
    // The display variables are all removed, so that the child sees just those the case sets;
    // NoDisplaySet relies on it. The plugin paths go too, since they could lead the toolkit to a
    // Wayland plugin that the case means to be absent.
    const ChildResult result = RunProbe(probe,
        {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR", "QT_PLUGIN_PATH",
            "QT_QPA_PLATFORM_PLUGIN_PATH"},
        set);
    // The exit status has a meaning only after a normal exit, so a crash of the probe has to end
    // the test here.
    ASSERT_TRUE(WIFEXITED(result.Status))
        << "ended by signal " << (WIFSIGNALED(result.Status) ? WTERMSIG(result.Status) : 0)
        << "; it wrote: " << result.Errors;
    EXPECT_NE(WEXITSTATUS(result.Status), 0);
    // Needed for the next check: with empty output, find gives npos and size() - 1 wraps round to
    // the same value, so the two would be equal.
    ASSERT_FALSE(result.Errors.empty());
    // The first line break must also be the last character. For "a\nb\n" the positions are 1 and
    // 3, and for a text without a line break npos matches no position, so both fail.
    EXPECT_EQ(result.Errors.find('\n'), result.Errors.size() - 1) << "not exactly one line: " << result.Errors;
    EXPECT_NE(result.Errors.find("cannot open a display"), std::string::npos) << result.Errors;
    for (const std::string& part : c.Says)
        EXPECT_NE(result.Errors.find(part), std::string::npos) << "lacks \"" << part << "\": " << result.Errors;
    for (const std::string& part : c.Never)
        EXPECT_EQ(result.Errors.find(part), std::string::npos) << "has \"" << part << "\": " << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Environments, TApplicationNoDisplay, testing::ValuesIn(noDisplayCases), CaseName());

struct StartFailureCase {
    const char* Name;
    std::vector<std::string> Set;
    // At least one entry is required, because the test looks at the first to tell the cases apart.
    // The cases with a usable value expect the display error: getting that far shows that the
    // value was accepted.
    std::vector<std::string> Says;
};

// Failures that are not the display's: the line names what failed instead (the display :193 is
// set, and nothing listens there, so that a line that blames it would be caught saying so).
// clang-format off
const StartFailureCase startFailureCases[] = {
    // name                environment                       the line says
    {"UnknownPlatform",    {"QT_QPA_PLATFORM=nosuch"},       {"cannot start the platform \"nosuch\": ", "Could not find the Qt platform plugin \"nosuch\""}},
    {"EglWithoutEgl",      {"QT_QPA_PLATFORM=minimalegl"},   {"cannot start the platform \"minimalegl\": ", "egl display"}},
    {"FrameBufferMissing", {"QT_QPA_PLATFORM=linuxfb:fb=/dev/tavrune-none"}, {"cannot start the platform \"linuxfb\": it has no screen (Failed to open framebuffer /dev/tavrune-none"}},
    // Without XDG_RUNTIME_DIR the toolkit's first note is about that folder, not the cause.
    {"FrameBufferNoRuntimeDir", {"QT_QPA_PLATFORM=linuxfb:fb=/dev/tavrune-none", "XDG_RUNTIME_DIR="}, {"it has no screen (Failed to open framebuffer /dev/tavrune-none"}},
    {"ScaleNegative",      {"QT_SCALE_FACTOR=-1"},           {"QT_SCALE_FACTOR=-1 is no usable scale factor"}},
    {"ScaleHuge",          {"QT_SCALE_FACTOR=100"},          {"QT_SCALE_FACTOR=100 is no usable scale factor"}},
    {"ScaleZero",          {"QT_SCALE_FACTOR=0"},            {"QT_SCALE_FACTOR=0 is no usable scale factor"}},
    {"ScaleNotANumber",    {"QT_SCALE_FACTOR=nan"},          {"QT_SCALE_FACTOR=nan is no usable scale factor"}},
    {"ScaleText",          {"QT_SCALE_FACTOR=big"},          {"QT_SCALE_FACTOR=big is no usable scale factor"}},
    {"ScaleUsable",        {"QT_SCALE_FACTOR=1.5"},          {"cannot open a display: X11 (:193)"}},
    {"ScreenScalesHuge",   {"QT_SCREEN_SCALE_FACTORS=1000"}, {"QT_SCREEN_SCALE_FACTORS=1000 is no usable list of screen scale factors"}},
    {"ScreenScalesOneBad", {"QT_SCREEN_SCALE_FACTORS=VGA-1=1;HDMI-1=0"}, {"QT_SCREEN_SCALE_FACTORS=VGA-1=1;HDMI-1=0 is no usable"}},
    {"ScreenScalesText",   {"QT_SCREEN_SCALE_FACTORS=big"},  {"QT_SCREEN_SCALE_FACTORS=big is no usable"}},
    {"ScreenScalesUsable", {"QT_SCREEN_SCALE_FACTORS=VGA-1=1.5;2"}, {"cannot open a display: X11 (:193)"}},
    {"FontDpiHuge",        {"QT_FONT_DPI=100000"},           {"QT_FONT_DPI=100000 is no usable font resolution"}},
    {"FontDpiZero",        {"QT_FONT_DPI=0"},                {"QT_FONT_DPI=0 is no usable font resolution"}},
    {"FontDpiUsable",      {"QT_FONT_DPI=144"},              {"cannot open a display: X11 (:193)"}},
};
// clang-format on

class TApplicationStartFailure : public testing::TestWithParam<StartFailureCase> { };

TEST_P(TApplicationStartFailure, FailsWithOneLineNamingWhatFailed)
{
    const StartFailureCase& c = GetParam();
    ASSERT_NE(access("/tmp/.X11-unix/X193", F_OK), 0) << "something listens on display :193";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    std::vector<std::string> set = c.Set;
    set.push_back("DISPLAY=:193");
    // Adds the private folder only if the case brings no value of its own. FrameBufferNoRuntimeDir
    // sets the variable to nothing, and a second entry would undo that.
    if (std::ranges::none_of(set, [](const std::string& s) { return s.starts_with("XDG_RUNTIME_DIR="); }))
        set.push_back("XDG_RUNTIME_DIR=" + runtime.path().toStdString());
    // DISPLAY and XDG_RUNTIME_DIR need no mention among the names to remove, since RunProbe also
    // drops inherited variables that set replaces.
    const ChildResult result = RunProbe(DISPLAY_PROBE_PATH,
        {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
            "QT_FONT_DPI", "QT_PLUGIN_PATH"},
        set);
    ASSERT_TRUE(WIFEXITED(result.Status))
        << "ended by signal " << (WIFSIGNALED(result.Status) ? WTERMSIG(result.Status) : 0)
        << "; it wrote: " << result.Errors;
    EXPECT_EQ(WEXITSTATUS(result.Status), 1);
    EXPECT_EQ(result.Errors.find('\n'), result.Errors.size() - 1) << "not exactly one line: " << result.Errors;
    for (const std::string& part : c.Says)
        EXPECT_NE(result.Errors.find(part), std::string::npos) << "lacks \"" << part << "\": " << result.Errors;
    // Leaves out ScaleUsable, ScreenScalesUsable and FontDpiUsable, whose expected line does name
    // the display. In the others the cause lies elsewhere, so "X11 (:193)" must not appear.
    if (!c.Says.front().starts_with("cannot open a display")) {
        EXPECT_EQ(result.Errors.find("X11 (:193)"), std::string::npos) << "blames the display: " << result.Errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, TApplicationStartFailure, testing::ValuesIn(startFailureCases), CaseName());

} // namespace
